// The catalogue rules' picker on the list forms: the value picker for one
// choice, a picker window without its buttons for a plain list.
#include "TableEventsCatalogue.h"

#include "AdvGlowButton.h"
#include "xpLookupFormUnit.h"

#include <QVariant>

namespace {

class TListFormsPicker : public ICataloguePicker
{
public:
    bool SelectValue(const QString &SQL, const QString &Table, const QString &KeyField, const QString &Caption,
                     QString &Value) override
    {
        QString result;
        if (!SelectValues(SQL, Table, KeyField, nullptr, QVariant(), result, QString(), Caption, false, false, 0,
                          QString(), QString(), QString(), false, false))
            return false;
        Value = result;
        return true;
    }

    void ShowList(const QString &Caption, const QString &SQL) override
    {
        TxpLookupForm form(nullptr);
        form.setWindowTitle(Caption);
        form.SetSQL(SQL);
        for (TAdvGlowButton *button :
             {form.AddButton, form.CloneButton, form.DeleteButton, form.EditButton, form.SelectButton})
            button->setVisible(false);
        form.Refresh();
        form.ShowModal();
    }
};

} // namespace

ICataloguePicker &ListFormsCataloguePicker()
{
    static TListFormsPicker picker;
    return picker;
}
