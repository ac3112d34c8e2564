#pragma once

#include "DCControlsUnit.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QWidget;
class TAdvGlowButton;
class TImageList;
class TcxTreeList;
class TDialogConstructor;
class TUserDialogs;

enum class TDCOkButtonType { dcokSave, dcokPrint };

// Value and text of one control, kept when the dialog closed with OK.
class TResultValue
{
public:
    QVariant Value;
    QString Text;
};

// (dialog, var result, var control name, var error message)
using TDCControlCheckdataEvent =
    std::function<void(TDialogConstructor *dc, bool &result, QString &controlName, QString &errorMsg)>;
// (dialog, var result, var error message)
using TDCOkCloseEvent = std::function<void(TDialogConstructor *dc, bool &result, QString &errorMsg)>;

namespace xp {
// The main window's image list of program buttons (save 22, print 2,
// cancel 1); start-up sets it. Not owned; nullptr: buttons without images.
void setProgrammButtonImages(TImageList *images);
TImageList *programmButtonImages();
} // namespace xp

// A modal data-entry dialog built at run time from named controls. Add the
// controls, Execute, then read the values by name with ResultText. A dialog
// is executed once: Execute frees its controls.
class TDialogConstructor : public QObject
{
    Q_OBJECT
public:
    explicit TDialogConstructor(QObject *owner = nullptr);
    ~TDialogConstructor() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    TDCOkButtonType OkButtonType() const { return m_okButtonType; }
    void setOkButtonType(TDCOkButtonType type);
    bool SilentClose() const { return m_silentClose; }
    void setSilentClose(bool value) { m_silentClose = value; }
    bool ReadOnly() const { return m_readOnly; }
    // True also disables the OK button; False does not enable it again.
    void setReadOnly(bool value);
    int DialogWidth() const;
    // Fixes the width: the layout no longer widens the dialog.
    void setDialogWidth(int width);
    const TDCControlCheckdataEvent &OnCheckData() const { return m_onCheckData; }
    void setOnCheckData(TDCControlCheckdataEvent handler) { m_onCheckData = std::move(handler); }
    const TDCOkCloseEvent &OnOkClose() const { return m_onOkClose; }
    void setOnOkClose(TDCOkCloseEvent handler) { m_onOkClose = std::move(handler); }

    TDCControl *AddEdit(const QString &name, const QString &caption, const QString &initialText = QString(),
                        TDCControlPosition position = TDCControlPosition::dccpNextLine,
                        TDCLabelPosition labelPosition = TDCLabelPosition::dclpTop);
    TDCControl *AddInteger(const QString &name, const QString &caption, const QString &initialText = QString(),
                           TDCControlPosition position = TDCControlPosition::dccpNextLine,
                           TDCLabelPosition labelPosition = TDCLabelPosition::dclpTop);
    TDCControl *AddFloat(const QString &name, const QString &caption, const QString &initialText = QString(),
                         TDCControlPosition position = TDCControlPosition::dccpNextLine,
                         TDCLabelPosition labelPosition = TDCLabelPosition::dclpTop);
    TDCControl *AddDate(const QString &name, const QString &caption, const QString &initialText = QString(),
                        TDCControlPosition position = TDCControlPosition::dccpNextLine,
                        TDCLabelPosition labelPosition = TDCLabelPosition::dclpTop);
    TDCControl *AddMemo(const QString &name, const QString &caption, const QString &initialText = QString(),
                        TDCControlPosition position = TDCControlPosition::dccpNextLine,
                        TDCLabelPosition labelPosition = TDCLabelPosition::dclpTop);
    TDCControl *AddCheckBox(const QString &name, const QString &caption, bool checked = false,
                            TDCControlPosition position = TDCControlPosition::dccpNextLine);
    TDCControl *AddComboBox(const QString &name, const QString &caption,
                            TDCControlPosition position = TDCControlPosition::dccpNextLine,
                            TDCLabelPosition labelPosition = TDCLabelPosition::dclpTop);

    // The last control of that name (compared exactly); nullptr for none.
    TDCControl *ControlByName(const QString &name) const;
    int IndexOfControl(const QString &name) const;
    // True when the user confirmed with OK.
    bool Execute();
    // The kept text of the result of that name; empty for none.
    QString ResultText(const QString &name) const;
    const TResultValue *Result(const QString &name) const;

    TDCControlList &Controls() { return *m_controls; }
    QDialog *Form() const;
    QScrollArea *ScrollBox() const { return m_scrollBox; }
    QWidget *ButtonPanel() const { return m_panel; }
    TAdvGlowButton *OkButton() const { return m_okButton; }
    TAdvGlowButton *CancelButton() const { return m_cancelButton; }

    // The steps of the dialog, public for the tree helpers and tests.
    void Arrange();
    bool Validate();
    bool FormCloseQuery();

    static constexpr int ButtonPanelHeight = 41;

private:
    class DialogForm;
    friend class DialogForm;

    TDCControl *addTextControl(qint32 kind, const QString &name, const QString &caption, const QString &initialText,
                               TDCControlPosition position, TDCLabelPosition labelPosition);
    void CreateButtons();
    void FormShow();
    void OkClick();
    int ArrangeLine(int top, int last);
    void layoutForm();
    void fitContent();
    void focusControl(const QString &name);
    TUserDialogs *dialogs() const;

    QString m_caption;
    DialogForm *m_form = nullptr;
    bool m_readOnly = false;
    QWidget *m_panel = nullptr;
    TAdvGlowButton *m_okButton = nullptr;
    TDCOkButtonType m_okButtonType = TDCOkButtonType::dcokSave;
    TAdvGlowButton *m_cancelButton = nullptr;
    bool m_silentClose = false;
    QScrollArea *m_scrollBox = nullptr;
    QWidget *m_content = nullptr;
    std::unique_ptr<TDCControlList> m_controls;
    bool m_widthFixed = false;
    std::vector<std::pair<QString, TResultValue>> m_results;
    TDCControlCheckdataEvent m_onCheckData;
    TDCOkCloseEvent m_onOkClose;
    bool m_okResult = false;
};

// The current text of the named control of a dialog, for OnCheckData
// handlers; empty when no control bears the name.
QString DialogResultText(void *dialog, const QString &name);

// A dialog from the tree's columns that adds a node ("Новая запись") or
// edits the focused one ("Изменение"); True on OK.
bool AddTreeRowByDialog(TcxTreeList *tree, TDCControlCheckdataEvent onCheckData);
bool EditTreeRowByDialog(TcxTreeList *tree, TDCControlCheckdataEvent onCheckData, bool readOnly = false);
// The controls of the tree's columns shown in dialogs, on an empty dialog.
void BuildDialogFromTreeColumns(TDialogConstructor *dc, TcxTreeList *tree);
