/*
 * Holds what the table rules share: three pointers to services of other subsystems, and small
 * helpers that run a query and turn its result into a number, a text or a yes/no. A setter
 * installs a service, and the matching getter hands it out by reference or raises when none is
 * installed, so rules use the result without a null test. The value helpers build on one another:
 * TextFor fills a key into a query, IntFromSQL goes through IntOf, and FirstListedUse goes through
 * TextFor.
 */
#include "TableEventsCatalogueSupport.h"

#include "Exception.h"
#include "Format.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

namespace {

// Null until a setter is called. The installer keeps ownership, so the object must live until its
// pointer is replaced or cleared.
IPersonDeleteServices *g_personServices = nullptr;
ICurriculumServices *g_curriculumServices = nullptr;
ICataloguePicker *g_picker = nullptr;

using xp::missingService;

} // namespace

void xp::missingService(const char *name)
{
    // The throw is what lets the getters below dereference their pointer right after the call:
    // control does not come back here with a null service.
    throw Exception(QStringLiteral("Служба \"%1\" не подключена").arg(QLatin1String(name)));
}

void RegisterCatalogueTableEvents()
{
    RegisterOrganisationTableEvents();
    RegisterCurriculaTableEvents();
    RegisterScienceTableEvents();
}

void SetPersonDeleteServices(IPersonDeleteServices *Services)
{
    g_personServices = Services;
}

void SetCurriculumServices(ICurriculumServices *Services)
{
    g_curriculumServices = Services;
}

void SetCataloguePicker(ICataloguePicker *Picker)
{
    g_picker = Picker;
}

IPersonDeleteServices &PersonDeleteServices()
{
    if (!g_personServices)
        missingService("IPersonDeleteServices");
    return *g_personServices;
}

ICurriculumServices &CurriculumServices()
{
    if (!g_curriculumServices)
        missingService("ICurriculumServices");
    return *g_curriculumServices;
}

ICataloguePicker &CataloguePicker()
{
    if (!g_picker)
        missingService("ICataloguePicker");
    return *g_picker;
}

namespace xp {

QString SafeKeyList(const QString &Keys)
{
    QStringList kept;
    for (const QString &item : Keys.split(QLatin1Char(','))) {
        const QString key = item.trimmed();
        // An item counts when it is non-empty and made of ASCII digits, so a sign, an inner space
        // or a digit of another script drops it. "5, 7,x,,-3" gives "5,7".
        bool digits = !key.isEmpty();
        for (QChar c : key)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digits)
            kept.append(key);
    }
    // An empty IN () is a syntax error in SQL, so the list must keep at least one item.
    return kept.isEmpty() ? QStringLiteral("0") : kept.join(QLatin1Char(','));
}

} // namespace xp

namespace xp::catalogue {

bool IsNothing(const QVariant &V)
{
    if (xp::varIsEmptyOrNull(V))
        return true;
    if (V.typeId() == QMetaType::Bool)
        return !V.toBool();
    // Text that is no number leaves ok false and so counts as something, while a COUNT of 0 counts
    // as nothing.
    bool ok = false;
    const qlonglong n = V.toLongLong(&ok);
    return ok && n == 0;
}

int IntOf(const QVariant &V)
{
    if (xp::varIsEmptyOrNull(V))
        return 0;
    bool ok = false;
    const int n = V.toString().trimmed().toInt(&ok);
    // Text that is not a whole int also gives 0: " 42 " gives 42, but "12.5" and "3000000000" give
    // 0.
    return ok ? n : 0;
}

int IntFromSQL(const QString &SQL)
{
    return IntOf(Value(SQL));
}

QString TextFor(const QString &FormatText, int Id)
{
    return Text(xp::format(FormatText, {Id}));
}

QString StatusRestartSelectList(const TCopyFields &Fields)
{
    QStringList exprs;
    // One entry per field, in field order; an empty entry keeps the source's value. Fields name,
    // status give "", "1".
    for (const TCopyField &f : Fields)
        exprs.append(f.Name == QLatin1String("status") ? QStringLiteral("1") : QString());
    return TxpTableEvents::CopyFieldList(TxpTableEvents::FieldNames(Fields), exprs);
}

bool FirstListedUse(TxpTableEvents &Rules, int Id, std::initializer_list<std::pair<QString, QString>> Lookups)
{
    // Stops at the first query that finds something, so later ones do not run and the user sees
    // one warning. True means that no use was found.
    for (const auto &[query, message] : Lookups) {
        const QString found = TextFor(query, Id);
        if (!found.isEmpty()) {
            ShowWarning(xp::format(message, {Rules.RecordTitle, found}));
            return false;
        }
    }
    return true;
}

TxpTableRules ExistsSum(const QString &Key, const QString &First, const QString &Second, const QString &Message)
{
    TxpTableRules r;
    r.KeyField = Key;
    // First and Second are "table WHERE column" pieces that get the comparison with the key
    // appended. The sum is 0 when neither table refers to the record, and 1 or 2 otherwise. Both
    // places use %0:d, so one key fills them.
    r.UsageChecks = {Use(F(QStringLiteral("SELECT\r\n  (EXISTS(SELECT * FROM ") + First + QStringLiteral(" = %0:d))::int +\r\n"
                                          "  (EXISTS(SELECT * FROM ")
                           + Second + QStringLiteral(" = %0:d))::int AS F;")),
                         Message)};
    return r;
}

} // namespace xp::catalogue
