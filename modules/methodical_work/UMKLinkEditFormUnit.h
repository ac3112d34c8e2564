#pragma once

#include "xpEditFormUnit.h"

#include <QString>

class QLabel;
class QWidget;
class TcxButtonEdit;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBSpinEdit;
class TcxDBTextEdit;

// One link of a teaching kit: a web address, an uploaded file, a file of the
// methodical room or a plain text. A new link is registered as a resource of
// the kit's meta-course in the same statement that writes it.
class TUMKLinkEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TUMKLinkEditForm(QObject *Owner = nullptr);

    // The link types, by their stored index.
    enum TLinkType { ltURL = 0, ltFile = 1, ltMethodical = 2, ltText = 3 };

    static int MatchRecordPath(const QString &Path);

    // --- components
    QWidget *TopPanel = nullptr;
    TcxComboBox *cbSubtype = nullptr;
    TcxComboBox *cbLinkType = nullptr;
    TcxButtonEdit *edtLink = nullptr;
    TcxDBTextEdit *edtDesc = nullptr;
    TcxDBCombobox *edtRazdel = nullptr;
    QLabel *lblSorting = nullptr;
    TcxDBSpinEdit *cxDBSpinEdit1 = nullptr;
    TcxDBTextEdit *edtDesc1 = nullptr;

    // --- from the opener (its properties UmkId, ResourceType,
    // AllowTeacherResources); 0 and false when it gives none
    qint32 Kit = 0;
    qint32 ResourceType = 0;
    bool AllowTeacherResources = false;
    // The local file chosen for upload.
    QString LocalFileName;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void cbLinkTypeChange();
    void cbLinkTypecxComboBoxPropertiesEditValueChanged();
    void cbSubtypecxComboBoxPropertiesChange();
    void edtLinkButtonClick();

    void LoadSections();
    void FillResourceTypes();
    // False (with a warning, nothing written) when the resource could not
    // be stored.
    bool InsertNewLink();

private:
    void buildUi();
    int linkType() const;
    void setFieldText(const char *Field, const QString &Text);

    bool m_kitGiven = false;
    bool m_typeGiven = false;
};
