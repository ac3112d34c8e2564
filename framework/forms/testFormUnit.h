#pragma once

#include "xpFormUnit.h"

#include <QString>

#include <memory>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class TColumnEh;
class TDBGridEh;
class TStringList;
class TqdmQuery;

namespace xp {
class MemTable;
}

// A multi-select picker over an SQL text: the opener sets KeyField, shows
// it modally and, when Accepted, reads the marked rows' keys from
// SelectedKeys (a "," list). A column "_division_struct" holds the full
// division path shown as the hint over "Подразделение".
class TForm2 : public TxpForm
{
    Q_OBJECT
public:
    TForm2(QObject *Owner, const QString &SQL);
    ~TForm2() override;

    QString SQL;
    QString KeyField;
    std::unique_ptr<TStringList> SelectedKeys;
    bool Accepted = false;

    // --- components
    QFrame *TopPanel = nullptr;
    QCheckBox *cxCheckBox1 = nullptr;
    // The grid's search line.
    QLineEdit *edSearch = nullptr;
    TDBGridEh *DBGridEh1 = nullptr;
    xp::MemTable *MemTableEh1 = nullptr;
    std::unique_ptr<TqdmQuery> qdmQuery1;
    QFrame *BottomPanel = nullptr;
    QPushButton *SelectButton = nullptr;
    QPushButton *CloseButton = nullptr;

    // Marked records in the order they were marked, hidden ones included.
    const QList<int> &MarkedInOrder() const { return m_marks; }
    // The hint over a cell: the row's division path under "Подразделение".
    QString DBGridEh1DataHintShow(int Record, const TColumnEh *Column) const;
    // Makes the first row (from the current one on) whose visible text
    // starts with (ticked box) or contains the text current; false when none.
    bool SearchText(const QString &Text);

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void DBGridEh1ColumnMoved();
    void cxCheckBox1Change();
    void btnOkClick();
    void btnCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildUi();
    void selectionChanged();
    void showRowCount();

    QList<int> m_marks;
    bool m_userMarking = false;
    bool m_fromStart = false;
};
