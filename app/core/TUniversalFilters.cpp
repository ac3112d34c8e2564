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

int TUniversalFilters::CurrentSchoolYear()
{
    QString text;
    xpDataModule()->GetStringFromSQL(
        text, QStringLiteral("SELECT COALESCE(  (SELECT xp_key FROM school_year WHERE main is null and NOW() BETWEEN "
                             "BegDate AND EndDate LIMIT 1),  (SELECT xp_key FROM school_year WHERE EndDate < NOW() "
                             "ORDER BY BegDate DESC LIMIT 1), 0) y; "));
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" не является целым числом").arg(text));
    return year;
}

QString TUniversalFilters::TermsSql(int SchoolYear)
{
    const QString year = QString::number(SchoolYear);
    return QStringLiteral(" SELECT trmid, CONCAT(title, ' (', term_begin, '-', term_end, ')') AS Title FROM terms  WHERE year IN (")
           + year + QStringLiteral(")") + QStringLiteral("       OR ") + year + QStringLiteral(" IN(0,-1)")
           + QStringLiteral(" ORDER BY STR_TO_DATE(term_begin, '%d.%m.%Y')");
}

bool TUniversalFilters::FillTerms(QComboBox *Target, int SchoolYear, bool AddAll, bool AddNone)
{
    if (!Target)
        return false;
    return runFiltersFill([&](TxpDataModule &dm) {
        dm.FillComboFromSQL(Target, TermsSql(SchoolYear), AddAll, AddNone);
        Target->setCurrentIndex(Target->count() > 0 ? 0 : -1);
    });
}

bool TUniversalFilters::FillTerms(TStringList *Target, int SchoolYear, bool AddAll, bool AddNone)
{
    if (!Target)
        return false;
    return runFiltersFill([&](TxpDataModule &dm) { dm.SetItemsFromSQL(Target, TermsSql(SchoolYear), AddAll, AddNone); });
}
