// Learners: the entry point the shell's fixed list calls at start-up. The
// personal file opens by its table and, from the main window, by its class
// name on the user's own file. The movement forms are not record forms of
// the table: the personal files make them by class name and read the result
// from the form (Accepted, ID and the property StatusType).
#include "DateFormat.h"
#include "ModuleContract.h"
#include "xpAllFindFormUnit.h"
#include "xpAllStudentsFormUnit.h"
#include "xpGroupUserEditFormUnit.h"
#include "xpGroupUserHSEditFormUnit.h"
#include "xpGroupUserTransfer2EditFormUnit.h"
#include "xpGroupsUserHSLookFormUnit.h"
#include "xpGroupUserTransferEditFormUnit.h"
#include "xpKadryEditFormUnit.h"
#include "xpNewSchoolYearUnit.h"
#include "xpPersonPass.h"
#include "xpPortfolioEditFormUnit.h"
#include "xpReviewEditFormUnit.h"
#include "xpSubGroupsLookFormUnit.h"
#include "xpTroopFormationEditFormUnit.h"

void registerLearnersTableEvents(xp::TModuleRegistry &Registry);

void registerLearnersModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpKadryEditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("students"));
    Registry.RegisterRecordForm<TxpReviewEditForm>(QStringLiteral("qdm_review"));
    Registry.RegisterRecordForm<TxpPortfolioEditForm>(QStringLiteral("xp_portfolio"));
    Registry.RegisterRecordForm<TxpGroupUserEditForm>(QStringLiteral("groupname"));
    // The lists by education level open their records with the level's text.
    for (const char *level : {"0", "1", "2", "3", "4"})
        Registry.RegisterRecordForm<TxpGroupUserHSEditForm>(QStringLiteral("groupname"), QString::fromLatin1(level));
    Registry.RegisterRecordForm<TxpTroopFormationEditForm>(QStringLiteral("xp_troop_formation"));
    xp::TFormEntry file;
    file.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpKadryEditForm(r.Owner);
        form->ParamText = QStringLiteral("students");
        form->ID = QVariant(qint32(r.KeyValue.toInt()));
        if (r.SelfView) {
            form->LoadData();
            form->SetSelfViewMode();
        }
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpKadryEditForm"), file);

    // The foreign-citizen mark, the status types and the personal file's own
    // mark of the request have no effect on the movement forms.
    xp::TFormEntry status;
    status.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpGroupUserTransferEditForm(r.Owner);
        form->ID = QVariant(qint32(r.KeyValue.toInt()));
        form->Mid = r.PersonId;
        if (r.MinDate > 0)
            form->MinDate = xp::daysToDate(r.MinDate);
        form->EnrolmentFirst = r.EnrolmentFirst;
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpGroupUserTransferEditForm"), status);
    xp::TFormEntry subgroup;
    subgroup.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpGroupUserTransfer2EditForm(r.Owner);
        form->ID = QVariant(qint32(r.KeyValue.toInt()));
        form->Mid = r.PersonId;
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpGroupUserTransfer2EditForm"), subgroup);

    // The subgroups of the study groups of one education level.
    xp::TFormEntry subgroups;
    subgroups.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpSubGroupsLookForm(r.Owner);
        form->EducationLevel = r.EduLevel;
        form->SetParamText(r.ParamText);
        form->SetTableName(r.TableName);
        form->SetKeyField(r.KeyField);
        if (!r.AccessGroup.isEmpty())
            form->AccessGroup = r.AccessGroup;
        form->AccessObject = r.AccessSection;
        if (!r.Caption.isEmpty())
            form->setWindowTitle(r.Caption);
        form->UnitName = QStringLiteral("xpSubGroupsLookFormUnit");
        // The list's show loads it once, before any filter is chosen.
        form->AutoRefresh = true;
        return form;
    };
    subgroups.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpSubGroupsLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpSubGroupsLookForm"), subgroups);

    // The study groups of one education level.
    xp::TFormEntry groups;
    groups.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpGroupsUserHSLookForm(r.Owner);
        form->SetParamText(r.ParamText);
        form->EducationLevel = r.EduLevel;
        if (!r.AccessGroup.isEmpty())
            form->AccessGroup = r.AccessGroup;
        if (!r.Caption.isEmpty())
            form->setWindowTitle(r.Caption);
        return form;
    };
    groups.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpGroupsUserHSLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpGroupsUserHSLookForm"), groups);

    xp::TFormEntry newYear;
    newYear.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpNewSchoolYearForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpNewSchoolYearForm"), newYear);

    // The list of learners, of all or of one category.
    xp::TFormEntry students;
    students.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpAllStudentsForm(r.Owner);
        form->Category = r.Category;
        return form;
    };
    students.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpAllStudentsForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpAllStudentsForm"), students);

    // The search over learners and staff; the main window refreshes it.
    xp::TFormEntry find;
    find.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpAllFindForm(r.Owner);
        form->SetTableName(QStringLiteral("xp_personal_file"));
        form->SetKeyField(r.KeyField);
        return form;
    };
    find.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpAllFindForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpAllFindForm"), find);

    // The quick entry of a learner; the main window shows it after its lock.
    xp::TFormEntry pass;
    pass.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpPersonPass(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpPersonPass"), pass);

    registerLearnersTableEvents(Registry);
}
