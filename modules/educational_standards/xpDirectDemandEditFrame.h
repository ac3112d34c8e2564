#pragma once

// The frame the four requirement-row forms share: they edit one row of a
// working copy (a temporary table of the connection) of a standard's
// requirements, never the stored tables.

#include "xpEditFormUnit.h"

#include <functional>

class QLineEdit;
class QWidget;

class TxpDirectDemandEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    // The standard whose copies these are: the owner's key when the owner
    // is the standard form, else the opener's "edu_direct_id".
    qint32 StandardKey() const;
    // The key a new row gets: one below the smallest negative key, -1 first.
    qint32 NewKey() const;
    // "max_intensity" as the opener set it; 0 or less is no limit.
    qint32 MaxIntensity() const { return getParam(QStringLiteral("max_intensity")); }

    void SaveData() override;
    // The base puts the editors' texts into the fields before it validates;
    // a text the field cannot take is refused by the form's own checks
    // instead of failing the conversion.
    void SaveButtonClick() override;

    // A number typed in an editor: a comma counts as the decimal point.
    static bool ParseNumber(const QString &Text, double &Value);
    // One decimal place, halves away from zero.
    static double RoundOne(double Value);

protected:
    TxpDirectDemandEditForm(QObject *Owner, TDeferredCreate);

    // The copy's column of the row's target and the chosen target (0: none).
    virtual QString TargetColumn() const = 0;
    virtual qint32 TargetId() const = 0;
    virtual QWidget *TargetControl() const = 0;
    // The form's own values, written before the post.
    virtual void StoreValues() {}
    // The work after the post, with the row's key.
    virtual void AfterPost(qint32) {}
    // Whether every editor's text converts into its field.
    virtual bool EditorTextsFit() { return true; }
    // Runs an editor's validation hook at the end of its editing and shows
    // its message.
    void RunHookOnEditingDone(QLineEdit *Editor, const QString &Label,
                              const std::function<void(QVariant &, QString &, bool &)> &Hook);

    // "Укажите дисциплину." when no target is chosen.
    bool TargetChosen();
    // "Дисциплина уже присутствует для данного направления." when another
    // row of the copy has the same target.
    bool TargetUnique();
    // The row as the form shows it: the editors' texts in the fields.
    void FlushEditors();
    void SetFieldValue(const QString &Name, const QVariant &Value);
    // The field's value; Null when the field is empty.
    QVariant FieldValue(const QString &Name) const;
    // Focus to the control and the message box of the kind given.
    static bool Refuse(QWidget *Control, const QString &Message, bool Warning);
};
