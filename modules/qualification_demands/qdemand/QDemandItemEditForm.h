#pragma once

// What the record dialogs of a demand's detail rows share: one row of a
// working table of the demand form, new rows with negative keys, the
// discipline picker over courses and the guard of the save button.

#include "xpEditFormUnit.h"

class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class TqdmButtonEdit;

// The guard of a row dialog's save button: it holds the last validation
// result, and a click while it is set does nothing, so an accepted save is
// not repeated and a refused or failed one lets the button work again.
class TxpQDemandSaveGuard
{
public:
    bool Enter()
    {
        if (m_valid)
            return false;
        m_valid = true;
        return true;
    }
    void Set(bool Valid) { m_valid = Valid; }
    bool Valid() const { return m_valid; }

private:
    bool m_valid = false;
};

class TxpQDemandItemEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    TqdmButtonEdit *qdmBtDiscipline = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void SaveButtonClick() override;
    bool ValidateData() override;

    // The smallest key below 0 in the table minus one; -1 when there is none.
    static qint32 NewItemKey(const QString &TableName, const QString &KeyField);
    // The integers of a comma list, written again as a comma list: what a
    // text parameter may splice into a filter.
    static QString IntegerList(const QString &Text);

    bool Valid() const { return FValid.Valid(); }

protected:
    TxpQDemandItemEditForm(QObject *Owner, const QString &TableName, const QString &KeyField);

    // The dialog's own checks after the base ones.
    virtual bool ValidateItem() = 0;
    // The filter of the discipline picker; empty for none.
    virtual QString DisciplineFilter() { return QString(); }
    // The order of the discipline picker's list.
    virtual QString DisciplineOrder() const { return QStringLiteral("title"); }

    QString textParam(const QString &Name) const;
    bool isNewRow() const;
    void setField(const QString &Name, const QVariant &Value);
    QVariant fieldValue(const QString &Name) const;
    void addRow(QLabel *Label, QWidget *Editor);
    QLabel *label(const char *Name, const QString &Caption);
    QDoubleSpinBox *volumeEdit(const char *Name, double Maximum);
    bool refuse(QWidget *Focus, const QString &Text);
    // The key a new row takes, set on save; the row's own key otherwise.
    qint32 rowKey() const;
    void applyDisciplineFilter();
    // Before the post: a new row takes its negative key, cid the chosen course.
    void writeKeyAndCourse();

    QGridLayout *m_grid = nullptr;
    int m_row = 0;
    qint32 m_newKey = 0;

private:
    TxpQDemandSaveGuard FValid;
};
