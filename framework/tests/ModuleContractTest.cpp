/*
 * Checks the contract between modules and the shell that hosts them: form requests filled by field
 * name, services looked up by type, and report calls routed to the current shell. It also covers
 * the readers that take a field of the current dataset row and give an empty value for a null or
 * an absent field. The shell is a stub and the datasets live in memory, so neither a window nor a
 * database is involved. The current shell is global to the process, so a test that replaces it
 * puts the former one back through a scope guard.
 */
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "ModuleSql.h"

#include "BufDataset.h"
#include "Variants.h"
#include "xpMemParamManagerUnit.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace xp;

namespace {

// Values arrive as variants and are converted to the type of the named field: the text "2" becomes
// the number 2 in EduLevel. KeyValue is itself a variant, so "17" stays text there.
TEST(FormRequest, ValuesByNameLandInTheirTypedFields)
{
    TFormRequest r;
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("TableName"), QStringLiteral("orders")));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("DocType"), QStringLiteral("S")));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("Mode"), 3));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("EduLevel"), QStringLiteral("2")));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("ManagementMode"), true));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("MinDate"), 46000.5));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("KeyValue"), QStringLiteral("17")));
    EXPECT_EQ(r.TableName, QStringLiteral("orders"));
    EXPECT_EQ(r.DocType, QStringLiteral("S"));
    EXPECT_EQ(r.Mode, 3);
    EXPECT_EQ(r.EduLevel, 2);
    EXPECT_TRUE(r.ManagementMode);
    EXPECT_DOUBLE_EQ(r.MinDate, 46000.5);
    // The key keeps the type it came with.
    EXPECT_EQ(r.KeyValue.typeId(), QMetaType::QString);
}

// Names are matched with letter case, so "caption" does not reach Caption. Comparing the whole
// map, which holds nothing but the one value set, shows that no other field changed.
TEST(FormRequest, AnUnknownNameIsRefusedAndChangesNothing)
{
    TFormRequest r;
    r.Caption = QStringLiteral("Приказы");
    EXPECT_FALSE(SetFormRequestValue(r, QStringLiteral("caption"), QStringLiteral("x")));
    EXPECT_FALSE(SetFormRequestValue(r, QStringLiteral("NoSuchValue"), 1));
    EXPECT_EQ(FormRequestValues(r), (QVariantMap{{QStringLiteral("Caption"), QStringLiteral("Приказы")}}));
}

// Conversions that would lose or invent something are refused. A fraction is not cut to a whole
// number, a flag is not taken as a number, 1e12 is beyond a 32-bit integer, and the number 2 is no
// flag although 1 is accepted further down. A null variant is refused even by the text field, and
// so is a list.
TEST(FormRequest, AValueNotOfItsFieldsTypeIsRefusedAndChangesNothing)
{
    const struct {
        const char *name;
        QVariant value;
    } cases[] = {
        {"Mode", QStringLiteral("три")},     {"Mode", 2.5},           {"Mode", true},
        {"Mode", QVariant()},                {"EduLevel", QString()}, {"FacultyId", 1e12},
        {"MinDate", QStringLiteral("вчера")}, {"MinDate", false},     {"ManagementMode", QStringLiteral("да")},
        {"ManagementMode", 2},               {"HideCopy", QVariant()}, {"TableName", QVariant()},
        {"TableName", QVariantList{1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The name alone does not tell the cases apart, as Mode occurs four times.
        SCOPED_TRACE(c.value.toString().toStdString());
        // A fresh request for each case, so that a value wrongly accepted in one cannot show up in
        // the next.
        TFormRequest r;
        r.Caption = QStringLiteral("Приказы");
        EXPECT_FALSE(SetFormRequestValue(r, QString::fromLatin1(c.name), c.value));
        EXPECT_EQ(FormRequestValues(r), (QVariantMap{{QStringLiteral("Caption"), QStringLiteral("Приказы")}}));
    }
    // What converts still lands: a whole number given as text or as a fraction-free double, a flag as text.
    TFormRequest r;
    // 4.0 has no fraction and becomes 4, whereas the 2.5 above is refused.
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("Scope"), 4.0));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("HideCopy"), QStringLiteral("true")));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("AutoRefresh"), 1));
    // A text field takes a number in its written form, 7 as "7".
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("Title"), 7));
    EXPECT_EQ(r.Scope, 4);
    EXPECT_TRUE(r.HideCopy);
    EXPECT_TRUE(r.AutoRefresh);
    EXPECT_EQ(r.Title, QStringLiteral("7"));
}

TEST(FormRequest, ValuesReadBackAreThoseSetIncludingAnEmptyText)
{
    const QVariantMap in{{QStringLiteral("TitleField"), QString(QLatin1String(""))},
                         {QStringLiteral("HideCopy"), true},
                         {QStringLiteral("Scope"), 2},
                         {QStringLiteral("Ids"), QStringLiteral("4,9")},
                         {QStringLiteral("Tag"), 5}};
    // One request takes all the values, so a value landing in a neighbour's field would show when
    // they are read back.
    TFormRequest r;
    for (auto i = in.begin(); i != in.end(); ++i)
        ASSERT_TRUE(SetFormRequestValue(r, i.key(), i.value())) << i.key().toStdString();
    const QVariantMap out = FormRequestValues(r);
    // QVariantMap sorts by key, so the two key lists can be compared directly, whatever the order
    // in which the fields were set.
    EXPECT_EQ(out.keys(), in.keys());
    // Compared as text, so a difference in the variant's stored type alone does not fail the test.
    for (auto i = in.begin(); i != in.end(); ++i)
        EXPECT_EQ(out.value(i.key()).toString(), i.value().toString()) << i.key().toStdString();
    // An untouched request reports no values at all, so defaults cannot be mistaken for values
    // that were set.
    EXPECT_TRUE(FormRequestValues(TFormRequest{}).isEmpty());
}

// A service that is no function, and one of the same signature as the
// range-lock release, to be told apart by type.
struct TTestGreeting
{
    QString Text;
};
// Deriving gives the signature a type of its own, and the type is the key of the lookup. The
// inherited constructors let a lambda be passed as it is.
struct TTestRelease : std::function<void()>
{
    using std::function<void()>::function;
};

TEST(ModuleServices, ProvidedFoundByTypeReplacedAndWithdrawn)
{
    TModuleRegistry registry;
    EXPECT_FALSE(registry.Service<TFacultyPicker>());
    EXPECT_FALSE(registry.Service<TTestGreeting>());

    registry.Provide<TFacultyPicker>([] { return 3; });
    registry.Provide<TTestGreeting>({QStringLiteral("первый")});
    // Kept on purpose beyond the replacement below, to show that a service found earlier stays
    // callable and still answers 3 when the registry already answers 5.
    const auto first = registry.Service<TFacultyPicker>();
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)(), 3);
    ASSERT_TRUE(registry.Service<TTestGreeting>());
    EXPECT_EQ(registry.Service<TTestGreeting>()->Text, QStringLiteral("первый"));

    // A second replaces the first; who holds the first still can call it.
    registry.Provide<TFacultyPicker>([] { return 5; });
    registry.Provide<TTestGreeting>({QStringLiteral("второй")});
    EXPECT_EQ((*registry.Service<TFacultyPicker>())(), 5);
    EXPECT_EQ(registry.Service<TTestGreeting>()->Text, QStringLiteral("второй"));
    EXPECT_EQ((*first)(), 3);

    // Withdrawn, or provided empty: none, and the others stay.
    registry.Withdraw<TTestGreeting>();
    EXPECT_FALSE(registry.Service<TTestGreeting>());
    // A function object made from nullptr has nothing to call, so the lookup must answer none
    // instead of handing out something that fails when called.
    registry.Provide<TFacultyPicker>(nullptr);
    EXPECT_FALSE(registry.Service<TFacultyPicker>());
    registry.Provide<TTestGreeting>({QStringLiteral("снова")});
    EXPECT_EQ(registry.Service<TTestGreeting>()->Text, QStringLiteral("снова"));
}

TEST(ModuleServices, OneSignatureUnderTwoTypesKeepsTwoServices)
{
    TModuleRegistry registry;
    int released = 0, other = 0;
    registry.Provide<TRangeLockRelease>([&released] { ++released; });
    // A service with the same signature is already registered, yet this type finds nothing: the
    // lookup goes by type and not by what the function looks like.
    EXPECT_FALSE(registry.Service<TTestRelease>());
    registry.Provide<TTestRelease>([&other] { ++other; });
    (*registry.Service<TRangeLockRelease>())();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(other, 0);
    (*registry.Service<TTestRelease>())();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(other, 1);
}

// The shell of the run finds services in its registry.
class TServiceShell : public TModuleShell
{
public:
    // The registry is held by reference and must outlive the shell; the tests declare it first for
    // that reason.
    explicit TServiceShell(const TModuleRegistry &Registry) : m_registry(Registry) {}
    void OpenForm(const TFormRequest &, QChar) override {}
    bool HasForm(const QString &) override { return false; }
    QWidget *CreateForm(const TFormRequest &) override { return nullptr; }
    void ShowReportWithParam(const TReportRequest &Request) override { Parts.append(Request.Part); }
    // -1 cannot be confused with the parts 1 and 2 that the batch test prints, so one list is
    // enough to show the order of both kinds of call.
    void PreviewPreparedReport() override { Parts.append(-1); }
    void ModuleMissing(const QString &) override {}
    // Asks the registry anew at each call, so a service provided after the shell was installed is
    // found as well.
    std::shared_ptr<const void> FindService(std::type_index Type) override { return m_registry.FindService(Type); }
    // The mode of each print, -1 for each preview, in order.
    QList<int> Parts;

private:
    const TModuleRegistry &m_registry;
};

TEST(ModuleServices, AUserAsksTheShellAndGetsNoneWhenTheOwnerIsNotBuilt)
{
    TModuleShell *before = moduleShell();
    // ASSERT_TRUE leaves the test early when it fails. The guard puts the former shell back on
    // that path too, so later tests do not inherit this one.
    const auto restore = qScopeGuard([before] { setModuleShell(before); });
    // Without a shell the lookup answers none, so a caller can use one check for both a missing
    // shell and a missing service.
    setModuleShell(nullptr);
    EXPECT_FALSE(service<TPasswordChange>());

    TModuleRegistry registry;
    TServiceShell shell(registry);
    setModuleShell(&shell);
    EXPECT_FALSE(service<TPasswordChange>());
    // Provided when the shell is already installed. The lambda accepts just the pair 7 and ivanov,
    // so the two calls below prove that both arguments get through.
    registry.Provide<TPasswordChange>([](qint32 Mid, const QString &Login) {
        return Mid == 7 && Login == QStringLiteral("ivanov");
    });
    const auto change = service<TPasswordChange>();
    ASSERT_TRUE(change);
    EXPECT_TRUE((*change)(7, QStringLiteral("ivanov")));
    EXPECT_FALSE((*change)(8, QStringLiteral("ivanov")));
    // Another type remains absent although the registry is no longer empty.
    EXPECT_FALSE(service<TFacultyPicker>());
}

// A batch: its prints prepare pages by mode, then the shell shows them.
TEST(ModuleServices, ABatchOfPrintsEndsInThePreviewOfTheShell)
{
    TModuleShell *before = moduleShell();
    const auto restore = qScopeGuard([before] { setModuleShell(before); });
    setModuleShell(nullptr);
    // With no shell installed the preview has nobody to go to and must simply return.
    PreviewPreparedReport();

    TModuleRegistry registry;
    TServiceShell shell(registry);
    setModuleShell(&shell);
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("Лист оценки"), params, nullptr, 1);
    ShowReportWithParam(QStringLiteral("Лист оценки"), params, nullptr, 2);
    PreviewPreparedReport();
    // The last argument of each print arrives as the request's Part, and the single preview
    // follows them: 1, 2, then -1.
    EXPECT_EQ(shell.Parts, (QList<int>{1, 2, -1}));
}

// One field of the current row: its value, or "" / 0 for a Null value and
// for a name the dataset does not have.
TEST(ModuleSqlFields, ValueOfTheCurrentRowAndEmptyForNullOrAMissingField)
{
    TBufDataset ds;
    ds.FieldDefs().Add("name", ftString, 50);
    ds.FieldDefs().Add("n", ftInteger);
    ds.FieldDefs().Add("hours", ftFloat);
    ds.CreateDataset();
    // Record numbers start at 1, so the cases below address this row as 1 and the row of nulls as
    // 2.
    ds.AppendRow({QStringLiteral("Тактика"), 7, 2.5});
    ds.AppendRow({varNull(), varNull(), varNull()});
    ds.MergeChangeLog();
    // Each reader on the field of its type, and on a name the dataset lacks.
    const struct
    {
        int row;
        const char *text, *number, *hours;
        QString textValue;
        int numberValue;
        double hoursValue;
    } cases[] = {{1, "name", "n", "hours", QStringLiteral("Тактика"), 7, 2.5},
                 {2, "name", "n", "hours", QString(), 0, 0},
                 {1, "no_text", "no_number", "no_hours", QString(), 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in row " + std::to_string(c.row));
        // The readers take the current row, so it has to be chosen before they are called. The
        // case with unknown names uses the filled row 1, which shows that the empty result comes
        // from the name and not from a null.
        ds.SetRecNo(c.row);
        EXPECT_EQ(fieldText(ds, c.text), c.textValue);
        EXPECT_EQ(fieldInt(ds, c.number), c.numberValue);
        EXPECT_DOUBLE_EQ(fieldNumber(ds, c.hours), c.hoursValue);
    }
}

TEST(ModuleSqlFields, DatesOfTheCurrentRowAndInvalidForNullOrAMissingField)
{
    TBufDataset ds;
    ds.FieldDefs().Add("lesson", ftDateTime);
    ds.CreateDataset();
    const QDateTime lesson(QDate(2026, 9, 14), QTime(10, 30));
    ds.AppendRow({lesson});
    ds.AppendRow({varNull()});
    ds.MergeChangeLog();
    const struct
    {
        int row;
        const char *name;
        QDateTime value;
    } cases[] = {{1, "lesson", lesson}, {2, "lesson", QDateTime()}, {1, "no_lesson", QDateTime()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in row " + std::to_string(c.row));
        ds.SetRecNo(c.row);
        EXPECT_EQ(fieldDateTime(ds, c.name), c.value);
        // The date is the day part of the same value: 2026-09-14 10:30 gives 2026-09-14. For the
        // null and the unknown name, date() of an invalid QDateTime is an invalid QDate, so one
        // expectation serves all the cases.
        EXPECT_EQ(fieldDate(ds, c.name), c.value.date());
    }
}

} // namespace
