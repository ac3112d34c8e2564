#pragma once

#include "TableEvents.h"
#include "xpEditFormUnit.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

class QWidget;
class TxpMemParamManager;

namespace xp {

// What a command hands a list, picker or other module form it opens, each
// value typed under the name the command table gives it. The first group is
// read by every list form; the rest by one module's own form.
struct TFormRequest
{
    // The class or factory name the form is registered under.
    QString Name;
    QWidget *Owner = nullptr;
    QString TableName;
    QString KeyField;
    QString TitleField;
    QString Caption;
    QString SQL;
    QString AccessGroup;
    QString AccessSection;
    QString ParamText;
    QVariant KeyValue;
    QVariant Tag;
    bool HideCopy = false;
    bool AutoRefresh = false;

    // A condition added to the list's query.
    QString Filter;
    // The kind of documents an orders list shows ("O" orders, "S" research).
    QString DocType;
    QString Kind;
    QString ModeText;
    QString Category;
    QString Title;
    // A simple table editor's field list and the query of a row's uses.
    QString Fields;
    QString UsageSQL;
    // Announcement keys, comma-separated, and the earliest date among them.
    QString Ids;
    double MinDate = 0;
    int Mode = 0;
    int EduLevel = 0;
    int FacultyId = 0;
    int Scope = 0;
    bool ShowIfUnlocked = false;
    bool ManagementMode = false;
    bool Manager = false;
    bool LoadTree = false;
    bool LoadData = false;
    bool LoadRoles = false;
    bool InitFilters = false;
    bool HideEditButtons = false;
    bool FillStudyYears = false;
    bool NoDateCheck = false;
    bool SelfView = false;
    bool Unread = false;
    // The course map offers only the cathedras the user's roles grant.
    bool RoleCathedrasOnly = false;
    // The class journal opened for one inspected lesson: date mode on the
    // check date (day number), the discipline and group, loaded at once.
    bool DateMode = false;
    double CheckDate = 0;
    int CourseId = 0;
    int GroupId = 0;
    bool OpenedFromMonitoring = false;
    // A learner's test of a lesson's homework: the learner, the question
    // set, the lesson occurrence and the homework row.
    int PersonId = 0;
    int QuestionSet = 0;
    int LessonId = 0;
    int WeekId = 0;
    int HomeworkId = 0;
    // A learner's movement forms (the learner in PersonId, the earliest date
    // in MinDate): the first movement must be an admission. The personal
    // file also hands the foreign-citizen mark, the allowed status types and
    // its own mark, which the forms take and do not use.
    bool EnrolmentFirst = false;
    int ForeignCitizen = 0;
    QString StatusTypes;
    bool FromPersonalFile = false;
    // A learner's grade before admission: the semester of the cell and the
    // first semester at or after the admission.
    int Semester = 0;
    int AdmissionTerm = 0;
};

// Sets the request's value of that name; false, leaving the request as it
// was, for a name it has no value of or a value not of that value's type.
bool SetFormRequestValue(TFormRequest &Request, const QString &Name, const QVariant &Value);
// The values set apart from their defaults, by name (Name and Owner aside).
QVariantMap FormRequestValues(const TFormRequest &Request);

// A form a module contributes. Create makes it (unshown; the caller owns
// it); Refresh reloads a list form's rows, empty when the form has none.
struct TFormEntry
{
    std::function<QWidget *(const TFormRequest &)> Create;
    std::function<void(QWidget *)> Refresh;
};

// Called by a report's datasets for every non-null field value the report
// reads. Result arrives empty; what the handler leaves there replaces the
// value, so a handler copies Value through for the fields it leaves alone.
using TReportFieldValueEvent = std::function<void(QVariant &Result, const QString &DataSetName,
                                                  const QString &FieldName, const QVariant &Value)>;

// One run of a report, as ShowReportWithParam gets it.
struct TReportRequest
{
    QString Name;
    QStringList ParamNames;
    QVariantList ParamValues;
    // The mode of a module's print: 0 preview, 1 prepare only, 2 and more
    // prepare and append.
    int Part = 0;
    // A module's print: the parameters as it filled them (used instead of
    // the names and values above; the report engine adds its standard ones),
    // the second set of text parameters, and the field value hook.
    TxpMemParamManager *Params = nullptr;
    const TxpMemParamManager *TextParams = nullptr;
    TReportFieldValueEvent OnGetFieldValue;
    // Set false by the report engine when the report did not run (its name
    // missing or not unique); left as the caller set it otherwise.
    bool *Ran = nullptr;
};

// What a menu command gets when its item is clicked.
struct TCommandRequest
{
    QString Item;
    QWidget *Owner = nullptr;
    // The item's Tag.
    int Tag = 0;
};
using TMenuCommand = std::function<void(const TCommandRequest &)>;
using TReportEntry = std::function<void(const TReportRequest &)>;

// What the modules contribute, filled by each module's
// register<Name>Module(TModuleRegistry &) in the shell's fixed list at
// start-up (never from static initialisers); the shell holds the one of the
// run. A module not built is absent, so the main window names it instead of
// opening something. GUI thread.
class TModuleRegistry
{
public:
    // List, picker and other forms by class or factory name; a second
    // registration replaces the first.
    void RegisterForm(const QString &Name, TFormEntry Entry);
    void UnregisterForm(const QString &Name);
    const TFormEntry *FindForm(const QString &Name) const;
    // Sorted.
    QStringList FormNames() const;
    // The form made by the registered factory, its name kept in the property
    // "xpClassName"; nullptr when the name is not registered.
    QWidget *CreateForm(const TFormRequest &Request) const;

    // Menu commands by the names the main window gives its items.
    void RegisterCommand(const QString &Item, TMenuCommand Command);
    const TMenuCommand *FindCommand(const QString &Item) const;

    // Report entry points by report name.
    void RegisterReport(const QString &Name, TReportEntry Entry);
    const TReportEntry *FindReport(const QString &Name) const;

    // Services by their type: a module offers one to the modules below it
    // (or to the shell and the framework) under a type declared in a small
    // header of the lowest module that needs it, or in framework/contract/
    // for the shell's and the framework's; users ask through service<T>().
    // One per type: a second replaces the first, and an empty one (a
    // function service without a function) withdraws it. A user holding the
    // old one keeps it alive until it lets go.
    template <class T> void Provide(std::type_identity_t<T> Service)
    {
        static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "provide under the plain service type");
        if constexpr (std::is_constructible_v<bool, const T &>) {
            if (!Service) {
                Withdraw<T>();
                return;
            }
        }
        m_services[std::type_index(typeid(T))] = std::make_shared<const T>(std::move(Service));
    }
    template <class T> void Withdraw() { m_services.erase(std::type_index(typeid(T))); }
    // None when no module provided one.
    template <class T> std::shared_ptr<const T> Service() const
    {
        return std::static_pointer_cast<const T>(FindService(std::type_index(typeid(T))));
    }
    std::shared_ptr<const void> FindService(std::type_index Type) const;

    // Record forms and table rules go to the framework's registries.
    void RegisterRecordForm(const TxpEditFormClass &FormClass, const QString &TableName,
                            const QString &ParamText = QString());
    template <class T> void RegisterRecordForm(const QString &TableName, const QString &ParamText = QString())
    {
        RegisterRecordForm(EditFormClassOf<T>(), TableName, ParamText);
    }
    void RegisterTableRules(const QString &TableName, const QString &TitleField, TxpTableRules Rules);
    // Rules written as a class of their own.
    template <class T> void RegisterTableRules(const QString &TableName, const QString &TitleField)
    {
        ::RegisterTableEvents(TableEventsClassOf<T>(), TableName, TitleField);
    }

private:
    std::map<QString, TFormEntry> m_forms;
    std::map<QString, TMenuCommand> m_commands;
    std::map<QString, TReportEntry> m_reports;
    std::map<std::type_index, std::shared_ptr<const void>> m_services;
};

// What a module needs of the shell, wired by start-up (as the data module's
// dialogs are).
class TModuleShell
{
public:
    virtual ~TModuleShell() = default;
    // Opens a registered form: Mode 'W' window, 'M' modal, 'N' free-standing,
    // 'S' single instance.
    virtual void OpenForm(const TFormRequest &Request, QChar Mode) = 0;
    // Whether a module registered a form under the name.
    virtual bool HasForm(const QString &Name) = 0;
    // The registered form, made unshown for the caller, who owns it (to show
    // it modal and read its result, or to embed it); nullptr when no module
    // registered the name.
    virtual QWidget *CreateForm(const TFormRequest &Request) = 0;
    virtual void ShowReportWithParam(const TReportRequest &Request) = 0;
    // Shows the pages that prints of mode 1 and more prepared (a batch).
    virtual void PreviewPreparedReport() = 0;
    // Tells the user that the named module is not in this build.
    virtual void ModuleMissing(const QString &Name) = 0;
    // The service of that type in the run's registry (see
    // TModuleRegistry::Provide); none when its owner is not built.
    virtual std::shared_ptr<const void> FindService(std::type_index Type) = 0;
    // The main window counts the unread announcements again; nothing
    // without one.
    virtual void RecountAnnouncements() {}
};

// nullptr until start-up wires it.
TModuleShell *moduleShell();
// A module's print through the shell's ShowReportWithParam (see
// TReportRequest); false without a shell or when the report did not run.
bool ShowReportWithParam(const QString &Name, TxpMemParamManager &Params,
                         const TxpMemParamManager *TextParams = nullptr, int Mode = 0,
                         const TReportFieldValueEvent &OnGetFieldValue = TReportFieldValueEvent());
// The batch a module prepared, through the shell; nothing without a shell.
void PreviewPreparedReport();
void setModuleShell(TModuleShell *Shell);

// The service a module provided under type T, through the shell wired at
// start-up; none without a shell or when the owner is not built (the caller
// then shows ModuleMissing). GUI thread.
template <class T> std::shared_ptr<const T> service()
{
    TModuleShell *shell = moduleShell();
    return shell ? std::static_pointer_cast<const T>(shell->FindService(std::type_index(typeid(T)))) : nullptr;
}

// The warning shown for a name without a registered module.
QString moduleNotAvailableText(const QString &Name);

// The name a form was registered and made under (see CreateForm), else its
// meta-object's class name.
QString moduleClassName(const QWidget *Form);

} // namespace xp
