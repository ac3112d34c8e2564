#pragma once

#include <QString>
#include <QStringList>

// The registered rules of the tables whose module is not built yet (staff,
// learners and study records, science, documents and attachments) and of
// the framework's data sets; a built module registers its own. Start-up
// calls RegisterCatalogueTableEvents once, before any form exists.
void RegisterCatalogueTableEvents();
void RegisterOrganisationTableEvents();
void RegisterCurriculaTableEvents();
void RegisterScienceTableEvents();

// ---------------------------------------------------------------------------
// Services of other subsystems that some rules need. The modules that own
// them install their implementation at start-up; a rule that needs a missing
// service raises instead of guessing.

// The person-usage checks of the data-exchange subsystem.
class IPersonDeleteServices
{
public:
    virtual ~IPersonDeleteServices() = default;
    // The person of the personal file is in a security administrators' role.
    virtual bool IsSecurityAdministrator(int PersonalFileId) = 0;
    // True when no staff-flagged table refers to the person; else the
    // descriptions of the referring tables in List.
    virtual bool checkDeleteTeacher(int Mid, QString &List) = 0;
    // Asks about the person's personal data of staff; true to go on.
    virtual bool askDeleteTeacher(int Mid) = 0;
    // The statements that clear the references to the person and delete his
    // staff-only rows (what DeleteTeacherLinks runs).
    virtual QString DeleteTeacherLinksSQL(int Mid) = 0;
    virtual bool checkDeletePeople(int Mid, QString &List) = 0;
    virtual bool IsHumanJustEntered(int Mid) = 0;
    virtual bool askDeleteStudent(int Mid) = 0;
    // The statements of DeletePersonLinks: the teacher links plus every row
    // that belongs to the person.
    virtual QString DeletePersonLinksSQL(int Mid) = 0;
};

// What the curriculum copy dialog is given and gives back.
struct TCopyCurriculumRequest
{
    // In: the source curriculum, its qualification demand, the name edit.
    int SourceId = 0;
    int SourceQDemandId = 0;
    QString Name;
    // Out, after OK: the distribution check box, the keys of the source
    // disciplines missing from the chosen working curriculum (a comma list,
    // maybe empty), the chosen working curriculum and the name entered.
    bool Distribution = false;
    QString ExcludedCourseIds;
    int QDemandId = 0;
};

// The services of the curricula subsystem.
class ICurriculumServices
{
public:
    virtual ~ICurriculumServices() = default;
    // Shows the copy dialog modally (owner: Owner); true on its OK result.
    virtual bool CopyCurriculum(QObject *Owner, TCopyCurriculumRequest &Request) = 0;
    // Recounts and stores the reference count of the resource; the count.
    virtual int GetResourceRefCount(int ResourceId) = 0;
};

// The value picker and the read-only list of the list forms.
class ICataloguePicker
{
public:
    virtual ~ICataloguePicker() = default;
    // One choice from the rows of SQL (key column KeyField of Table); false
    // when cancelled, else the chosen key's text in Value.
    virtual bool SelectValue(const QString &SQL, const QString &Table, const QString &KeyField,
                             const QString &Caption, QString &Value) = 0;
    // The rows of SQL in a list form without add, copy, delete, edit and
    // select buttons, shown modally.
    virtual void ShowList(const QString &Caption, const QString &SQL) = 0;
};

// Not owned; nullptr removes the service.
void SetPersonDeleteServices(IPersonDeleteServices *Services);
void SetCurriculumServices(ICurriculumServices *Services);
void SetCataloguePicker(ICataloguePicker *Picker);
IPersonDeleteServices &PersonDeleteServices();
ICurriculumServices &CurriculumServices();
ICataloguePicker &CataloguePicker();
// The picker on the list forms' value picker; start-up installs it.
ICataloguePicker &ListFormsCataloguePicker();

namespace xp {

// The error of a service that nobody installed (or a part of one not built yet).
[[noreturn]] void missingService(const char *Name);

// A comma list of decimal keys for "IN (...)": only the items made of
// digits, "0" when none is left.
QString SafeKeyList(const QString &Keys);

} // namespace xp
