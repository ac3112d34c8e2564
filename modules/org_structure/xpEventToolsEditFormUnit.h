/*
 * Declares the edit form for one kind of lesson. The base form drives it through the overrides for
 * creating, showing, loading, checking and saving; the public widget pointers are filled once by
 * buildUi, and three owned lookups supply the lists of the database lookups.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QLabel;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxImage;
class TcxSpinEdit;

namespace xp {
class TRefBookLookup;
}

// A kind of lesson: its audience, room, grade type, educational process,
// names in curricula and imports, and its logo.
class TxpEventToolsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEventToolsEditForm(QObject *Owner = nullptr);
    ~TxpEventToolsEditForm() override;

    TcxDBTextEdit *edtAlias = nullptr;
    TcxDBTextEdit *edtTypeName = nullptr;
    TcxDBLookupComboBox *cbGradeType = nullptr;
    TcxDBLookupComboBox *cbRoomType = nullptr;
    TcxComboBox *cbLessonType = nullptr;
    TcxDBCheckBox *cbschedule_check = nullptr;
    TcxSpinEdit *seDays = nullptr;
    TcxComboBox *ProcessTypeEdit = nullptr;
    // Not created by name here: buildUi finds the label that belongs to cbFinalCert, and both are
    // shown or hidden together.
    QLabel *lblFinalCert = nullptr;
    TcxDBLookupComboBox *cbFinalCert = nullptr;
    TcxDBTextEdit *edtAliasPlan = nullptr;
    TcxDBTextEdit *edtAliasShedule = nullptr;
    TcxComboBox *cbSystemType = nullptr;
    TcxImage *imgLogo = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void FormDestroy() {}
    void cbschedule_checkcxCheckBoxPropertiesChange();
    void ProcessTypeEditChange();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void showPicture();
    // Each of these lookups feeds one editor. buildUi creates it before that editor, and FormShow
    // opens it.
    std::unique_ptr<xp::TRefBookLookup> m_gradeTypes;
    std::unique_ptr<xp::TRefBookLookup> m_finalCerts;
    std::unique_ptr<xp::TRefBookLookup> m_roomTypes;
};
