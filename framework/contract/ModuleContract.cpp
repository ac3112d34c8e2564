#include "ModuleContract.h"

#include <QWidget>

#include <cmath>
#include <limits>
#include <variant>

namespace xp {

namespace {

template <class Map> const typename Map::mapped_type *findIn(const Map &map, const QString &Name)
{
    const auto it = map.find(Name);
    return it == map.end() || !it->second ? nullptr : &it->second;
}

TModuleShell *&shellSlot()
{
    static TModuleShell *shell = nullptr;
    return shell;
}

using TRequestField = std::variant<QString TFormRequest::*, QVariant TFormRequest::*, int TFormRequest::*,
                                   double TFormRequest::*, bool TFormRequest::*>;

// The one list of a request's values by name, for the command table and for
// those who read a request back by name.
const std::pair<const char *, TRequestField> kFormRequestFields[] = {
    {"TableName", &TFormRequest::TableName},
    {"KeyField", &TFormRequest::KeyField},
    {"TitleField", &TFormRequest::TitleField},
    {"Caption", &TFormRequest::Caption},
    {"SQL", &TFormRequest::SQL},
    {"AccessGroup", &TFormRequest::AccessGroup},
    {"AccessSection", &TFormRequest::AccessSection},
    {"ParamText", &TFormRequest::ParamText},
    {"KeyValue", &TFormRequest::KeyValue},
    {"Tag", &TFormRequest::Tag},
    {"HideCopy", &TFormRequest::HideCopy},
    {"AutoRefresh", &TFormRequest::AutoRefresh},
    {"Filter", &TFormRequest::Filter},
    {"DocType", &TFormRequest::DocType},
    {"Kind", &TFormRequest::Kind},
    {"ModeText", &TFormRequest::ModeText},
    {"Category", &TFormRequest::Category},
    {"Title", &TFormRequest::Title},
    {"Fields", &TFormRequest::Fields},
    {"UsageSQL", &TFormRequest::UsageSQL},
    {"Ids", &TFormRequest::Ids},
    {"MinDate", &TFormRequest::MinDate},
    {"Mode", &TFormRequest::Mode},
    {"EduLevel", &TFormRequest::EduLevel},
    {"FacultyId", &TFormRequest::FacultyId},
    {"Scope", &TFormRequest::Scope},
    {"ShowIfUnlocked", &TFormRequest::ShowIfUnlocked},
    {"ManagementMode", &TFormRequest::ManagementMode},
    {"Manager", &TFormRequest::Manager},
    {"LoadTree", &TFormRequest::LoadTree},
    {"LoadData", &TFormRequest::LoadData},
    {"LoadRoles", &TFormRequest::LoadRoles},
    {"InitFilters", &TFormRequest::InitFilters},
    {"HideEditButtons", &TFormRequest::HideEditButtons},
    {"FillStudyYears", &TFormRequest::FillStudyYears},
    {"NoDateCheck", &TFormRequest::NoDateCheck},
    {"SelfView", &TFormRequest::SelfView},
    {"Unread", &TFormRequest::Unread},
    {"RoleCathedrasOnly", &TFormRequest::RoleCathedrasOnly},
    {"DateMode", &TFormRequest::DateMode},
    {"CheckDate", &TFormRequest::CheckDate},
    {"CourseId", &TFormRequest::CourseId},
    {"GroupId", &TFormRequest::GroupId},
    {"OpenedFromMonitoring", &TFormRequest::OpenedFromMonitoring},
    {"PersonId", &TFormRequest::PersonId},
    {"QuestionSet", &TFormRequest::QuestionSet},
    {"LessonId", &TFormRequest::LessonId},
    {"WeekId", &TFormRequest::WeekId},
    {"HomeworkId", &TFormRequest::HomeworkId},
    {"EnrolmentFirst", &TFormRequest::EnrolmentFirst},
    {"ForeignCitizen", &TFormRequest::ForeignCitizen},
    {"StatusTypes", &TFormRequest::StatusTypes},
    {"FromPersonalFile", &TFormRequest::FromPersonalFile},
    {"Semester", &TFormRequest::Semester},
    {"AdmissionTerm", &TFormRequest::AdmissionTerm},
};

// A value of the command table in the type of its field; false when it is
// not one (a text that is no number, a fraction for a whole number ...).
bool requestValueAs(const QVariant &Value, QString &Out)
{
    if (!Value.isValid() || !Value.canConvert<QString>())
        return false;
    Out = Value.toString();
    return true;
}

bool requestValueAs(const QVariant &Value, double &Out)
{
    if (Value.typeId() == QMetaType::Bool)
        return false;
    bool ok = false;
    const double d = Value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    Out = d;
    return true;
}

bool requestValueAs(const QVariant &Value, int &Out)
{
    double d = 0;
    if (!requestValueAs(Value, d) || d != std::trunc(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return false;
    Out = int(d);
    return true;
}

bool requestValueAs(const QVariant &Value, bool &Out)
{
    if (Value.typeId() == QMetaType::Bool) {
        Out = Value.toBool();
        return true;
    }
    if (Value.typeId() == QMetaType::QString) {
        const QString text = Value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            Out = true;
        else if (text == QLatin1String("false") || text == QLatin1String("0"))
            Out = false;
        else
            return false;
        return true;
    }
    int n = 0;
    if (!requestValueAs(Value, n) || (n != 0 && n != 1))
        return false;
    Out = n == 1;
    return true;
}

} // namespace

bool SetFormRequestValue(TFormRequest &Request, const QString &Name, const QVariant &Value)
{
    for (const auto &[name, field] : kFormRequestFields) {
        if (Name != QLatin1String(name))
            continue;
        return std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(Request.*member)>;
                if constexpr (std::is_same_v<T, QVariant>) {
                    Request.*member = Value;
                    return true;
                } else {
                    T converted{};
                    if (!requestValueAs(Value, converted))
                        return false;
                    Request.*member = converted;
                    return true;
                }
            },
            field);
    }
    return false;
}

QVariantMap FormRequestValues(const TFormRequest &Request)
{
    static const TFormRequest defaults;
    QVariantMap out;
    for (const auto &[name, field] : kFormRequestFields)
        std::visit(
            [&, name = name](auto member) {
                const auto &value = Request.*member;
                // A text set empty on purpose (a list without a title field) counts as set.
                bool set = !(value == defaults.*member);
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, QString>)
                    set = !value.isNull();
                if (set)
                    out.insert(QLatin1String(name), QVariant::fromValue(value));
            },
            field);
    return out;
}

void TModuleRegistry::RegisterForm(const QString &Name, TFormEntry Entry)
{
    m_forms[Name] = std::move(Entry);
}

void TModuleRegistry::UnregisterForm(const QString &Name)
{
    m_forms.erase(Name);
}

const TFormEntry *TModuleRegistry::FindForm(const QString &Name) const
{
    const auto it = m_forms.find(Name);
    return it == m_forms.end() || !it->second.Create ? nullptr : &it->second;
}

QStringList TModuleRegistry::FormNames() const
{
    QStringList out;
    for (const auto &e : m_forms)
        out.append(e.first);
    return out;
}

QWidget *TModuleRegistry::CreateForm(const TFormRequest &Request) const
{
    const TFormEntry *e = FindForm(Request.Name);
    if (!e)
        return nullptr;
    QWidget *form = e->Create(Request);
    if (form)
        form->setProperty("xpClassName", Request.Name);
    return form;
}

void TModuleRegistry::RegisterCommand(const QString &Item, TMenuCommand Command)
{
    m_commands[Item] = std::move(Command);
}

const TMenuCommand *TModuleRegistry::FindCommand(const QString &Item) const
{
    return findIn(m_commands, Item);
}

void TModuleRegistry::RegisterReport(const QString &Name, TReportEntry Entry)
{
    m_reports[Name] = std::move(Entry);
}

const TReportEntry *TModuleRegistry::FindReport(const QString &Name) const
{
    return findIn(m_reports, Name);
}

std::shared_ptr<const void> TModuleRegistry::FindService(std::type_index Type) const
{
    const auto it = m_services.find(Type);
    return it == m_services.end() ? nullptr : it->second;
}

void TModuleRegistry::RegisterRecordForm(const TxpEditFormClass &FormClass, const QString &TableName,
                                         const QString &ParamText)
{
    RegisterEditForm(FormClass, TableName, ParamText);
}

void TModuleRegistry::RegisterTableRules(const QString &TableName, const QString &TitleField, TxpTableRules Rules)
{
    ::RegisterTableRules(TableName, TitleField, std::move(Rules));
}

TModuleShell *moduleShell()
{
    return shellSlot();
}

bool ShowReportWithParam(const QString &Name, TxpMemParamManager &Params, const TxpMemParamManager *TextParams,
                         int Mode, const TReportFieldValueEvent &OnGetFieldValue)
{
    TModuleShell *shell = moduleShell();
    if (!shell)
        return false;
    bool ran = true;
    TReportRequest request;
    request.Name = Name;
    request.Part = Mode;
    request.Params = &Params;
    request.TextParams = TextParams;
    request.OnGetFieldValue = OnGetFieldValue;
    request.Ran = &ran;
    shell->ShowReportWithParam(request);
    return ran;
}

void PreviewPreparedReport()
{
    if (TModuleShell *shell = moduleShell())
        shell->PreviewPreparedReport();
}

void setModuleShell(TModuleShell *Shell)
{
    shellSlot() = Shell;
}

QString moduleNotAvailableText(const QString &Name)
{
    return QStringLiteral("Модуль \"%1\" недоступен в этой сборке программы.").arg(Name);
}

QString moduleClassName(const QWidget *Form)
{
    if (!Form)
        return QString();
    const QString named = Form->property("xpClassName").toString();
    return named.isEmpty() ? QString::fromLatin1(Form->metaObject()->className()) : named;
}

} // namespace xp
