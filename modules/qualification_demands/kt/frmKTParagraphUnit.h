#pragma once

// The frame of a paragraph block: in value mode the editor of its kind of
// value (line, memo, number, date, lists, a database field or a computed
// value) under its header; in design mode the editors of its header, value
// definition and comment.

#include "frmKTBlockUnit.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class KTParagraph;
namespace xp {
class DateEdit;
}

class TKTParFrame : public TKTBlockFrame
{
public:
    explicit TKTParFrame(QWidget *Parent = nullptr);

    // Value mode.
    QPlainTextEdit *edtMemo = nullptr;
    QWidget *LineEditors = nullptr;
    QLabel *lblInlineHeader = nullptr;
    QComboBox *EditText = nullptr;
    QDoubleSpinBox *EditNum = nullptr;
    xp::DateEdit *EditDate = nullptr;
    // Design mode.
    QWidget *PnlEditHeader = nullptr;
    QPlainTextEdit *EdtHeader = nullptr;
    QCheckBox *cbInline = nullptr;
    QCheckBox *cbShowHeader = nullptr;
    QWidget *PnlEditUser = nullptr;
    QComboBox *ValueKind = nullptr;
    QLineEdit *edtField = nullptr;
    QPlainTextEdit *edtQuery = nullptr;
    QComboBox *cbQuery = nullptr;
    QCheckBox *cbShowValue = nullptr;
    QWidget *PnlEditFooter = nullptr;
    QPlainTextEdit *EdtFooter = nullptr;
    QCheckBox *cbShowFooter = nullptr;

    int GetDefaultHeight() override;
    void SetDesign(bool On) override;
    void ShowBlock() override;
    void StoreValues() override;
    void LoadDesign() override;
    void ApplyDesign() override;

    void cbQuerySelect();
    void EditTextClick();
    void LineEditorsResize();
    void ValueKindSelect();
    // Tells the document that the user changed the value.
    void ValueEdited();

private:
    bool m_showing = false;
    KTParagraph *Paragraph() const;
    void ShowKindEditor(int Kind);
};
