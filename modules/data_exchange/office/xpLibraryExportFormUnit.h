#pragma once

// The catalogue cards of one organisation's library books: one Excel 97-2003
// card per book, packed into "cards.zip" that the user saves.

#include "xpFormUnit.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace xp {
class TModuleRegistry;
class Worksheet;
class Workbook;
}

// One book's card data: the books query's columns by lower-case name and the
// values of the ten lists that belong to it, in list order.
struct TLibraryCardData
{
    QHash<QString, QVariant> Book;
    QStringList Authors, EduLvlTypes, EduLvlNames, EduForms, Directions, EduDetails, Readers, Courses, Purposes,
        LitGroups, Distributions;
};

// The counts text of item "2.8.": the counts above 0 with their prefixes.
QString LibraryCountsText(const QHash<QString, QVariant> &Book);
// Places the card items on the sheet (rows and columns 0-based in the sheet).
void WriteLibraryCard(xp::Workbook &Book, xp::Worksheet &Sheet, const TLibraryCardData &Data, const QString &UserName,
                      const QDate &Today);

class TxpLibraryExportForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpLibraryExportForm(QObject *Owner = nullptr);

    QLabel *lblOrganization = nullptr;
    QComboBox *Organization = nullptr;
    QLabel *ProgressText = nullptr;
    QProgressBar *Progress = nullptr;
    QWidget *pnlBottom = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnClose = nullptr;
    QFileDialog *FileSaveDialog = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("!!!"); }
    QString GetAccessSection() const override { return QStringLiteral("!!!"); }

    void FormCreate() override;
    void btnCreateClick();
    void btnCloseClick();
    void PackLibraryCards(qint64 Organization);
    bool BuildLibraryCards(qint64 Organization, const QString &Folder);

    // The work folder of the last export (for the tests).
    QString LastWorkFolder;

private:
    void buildUi();
    void setStatus(const QString &Text);
};

void registerLibraryExportForm(xp::TModuleRegistry &Registry);
