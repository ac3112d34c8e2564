#include "TUniversalFilters.h"

#include "Exception.h"
#include "genmessagesunit.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>

#include <exception>
#include <functional>

namespace {

const char16_t *const SchoolYearsSql = u"SELECT xp_key, name FROM school_year WHERE main is null ORDER BY begdate desc;";

// A failing fill ends in the error box, not at the caller.
bool runFiltersFill(const std::function<void(TxpDataModule &)> &Fill)
{
    TxpDataModule *dm = xpDataModule();
    try {
        if (!dm)
            throw Exception(QStringLiteral("Модуль данных не создан"));
        Fill(*dm);
        return true;
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        const QString text = QStringLiteral("Ошибка заполнения фильтра. ")
                             + (own ? own->message() : QString::fromLocal8Bit(e.what()));
        if (dm && dm->Dialogs)
            dm->Dialogs->ShowErrorReport(text);
        return false;
    }
}

} // namespace

bool TUniversalFilters::FillSchoolYears(QComboBox *Target, bool AddAll, bool AddNone)
{
    if (!Target)
        return false;
    return runFiltersFill([&](TxpDataModule &dm) {
        dm.FillComboFromSQL(Target, QString::fromUtf16(SchoolYearsSql), AddAll, AddNone);
        Target->setCurrentIndex(Target->count() > 0 ? 0 : -1);
    });
}

bool TUniversalFilters::FillSchoolYears(TStringList *Target, bool AddAll, bool AddNone)
{
    if (!Target)
        return false;
    return runFiltersFill(
        [&](TxpDataModule &dm) { dm.SetItemsFromSQL(Target, QString::fromUtf16(SchoolYearsSql), AddAll, AddNone); });
}
