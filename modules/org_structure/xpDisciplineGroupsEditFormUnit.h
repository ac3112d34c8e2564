/*
 * Declares the edit form for one discipline group. Part of its editors are data-bound (the TcxDB
 * types) and the rest are plain, so the latter have to be filled from the row and copied back by
 * code, which copyToRow does for text. Creating, loading, checking and saving a record are
 * overrides of the TxpEditForm steps, and the public handlers react to single editors and buttons.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QWidget;
class TAdvGlowButton;
class TAdvStringGrid;
class TcxCheckBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxPageControl;
class TcxTextEdit;

namespace xp {
class TRefBookLookup;
}

// A group of disciplines inside a cycle, with the disciplines of the work
// programme catalogue that belong to it.
class TxpDisciplineGroupsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDisciplineGroupsEditForm(QObject *Owner = nullptr);
    // xp::TRefBookLookup is only forward declared here, so the destructor has to be defined where
    // that type is complete; the unique_ptr could not delete it otherwise.
    ~TxpDisciplineGroupsEditForm() override;

    TcxPageControl *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsCourses = nullptr;
    TcxDBTextEdit *edtIndex = nullptr;
    TcxTextEdit *edtName = nullptr;
    TcxDBLookupComboBox *edtCycle = nullptr;
    TcxTextEdit *edtType = nullptr;
    TcxTextEdit *edtGroupAlias = nullptr;
    TcxTextEdit *eSorting = nullptr;
    TcxCheckBox *chkCreateProgram = nullptr;
    TcxCheckBox *chkExam = nullptr;
    TcxCheckBox *chkHideExam = nullptr;
    TcxCheckBox *chkBase = nullptr;
    TcxCheckBox *chkVariable = nullptr;
    TcxDBCheckBox *chkHide = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TAdvStringGrid *CoursesGrid = nullptr;
    TAdvGlowButton *AddCourse = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void FormShow() override;
    void SaveButtonClick() override;
    void edtNameChange();
    void edtGroupAliasChange();
    void edtCycleChange();
    void AddCourseClick();

private:
    void buildUi();
    void LoadCourses();
    // The row's field from an editor's text while the row can be written.
    void copyToRow(const char *Field, const QString &Text);
    std::unique_ptr<xp::TRefBookLookup> m_cycles;
};
