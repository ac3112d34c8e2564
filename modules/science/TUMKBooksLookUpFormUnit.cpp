/*
 * Swaps the lookup list's own add and edit for a call to an installed opener: both handlers find
 * the course and meta-course and go through runLinkForm, and the list is refreshed only when that
 * returns true. The opener is a single function shared by every picker, so it has to be installed
 * before either action can show a form. SelectUmkBooks sets up the list, runs it modally and hands
 * back the selected keys.
 */
#include "TUMKBooksLookUpFormUnit.h"

#include "Format.h"
#include "VarUtils.h"
#include "Variants.h"
#include "DBGridEh.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "ModuleContract.h"

#include <memory>

namespace {

TKitResourceOpener &kitResourceOpener()
{
    // Built on first use, so installing the opener does not depend on the order in which static
    // objects are constructed.
    static TKitResourceOpener opener;
    return opener;
}

} // namespace

void SetKitResourceOpener(TKitResourceOpener Opener)
{
    kitResourceOpener() = std::move(Opener);
}

TUMKBooks::TUMKBooks(QObject *Owner) : TxpLookupForm(Owner)
{
    setObjectName(QStringLiteral("UMKBooks"));
}

bool TUMKBooks::runLinkForm(qint32 Id, qint32 Course, qint32 MetaCourse, bool ExistingLink)
{
    const TKitResourceOpener &opener = kitResourceOpener();
    // With no opener installed the shell, if there is one, is told which form is missing; false
    // then keeps the caller from refreshing.
    if (!opener) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("TMetaCourseResourceEditForm"));
        return false;
    }
    TKitResourceRequest request;
    request.Id = Id;
    request.MetaCourse = MetaCourse;
    request.Course = Course;
    request.ResourceType = ResourceType;
    request.Mode = 2;
    request.Kit = UmkId;
    request.ForUmkLinks = ExistingLink;
    return opener(this, request);
}

void TUMKBooks::BeforeAdd(QObject *, bool &Allow)
{
    Allow = false;
    QVariant course;
    dataModule().GetValueFromSQL(course, xp::format(QStringLiteral("SELECT cid FROM umk WHERE id = %d "), {UmkId}));
    const qint32 cid = qint32(xp::varToInt64(course));
    QVariant metaCourse;
    dataModule().GetValueFromSQL(metaCourse, xp::format(QStringLiteral("SELECT meta_course FROM courses WHERE cid = %d"), {cid}));
    if (runLinkForm(0, cid, qint32(xp::varToInt64(metaCourse)), false))
        Refresh();
}

void TUMKBooks::BeforeEdit(QObject *, bool &Allow)
{
    Allow = false;
    const qint32 id = DataSource()->CurrentID();
    const auto number = [this](const char *Field) {
        // Read from the current row's columns; an empty value is passed on as 0.
        const QVariant v = DataGrid->FieldValue(QString::fromLatin1(Field));
        return xp::varIsEmptyOrNull(v) ? 0 : qint32(xp::varToInt64(v));
    };
    if (runLinkForm(id, number("_cid"), number("_mcid"), true))
        Refresh();
}

bool SelectUmkBooks(QObject *Owner, const QString &Caption, const QString &SQL, qint32 UmkId, qint32 ResourceType,
                    bool AllowTeacherResources, QString &Keys)
{
    auto form = std::make_unique<TUMKBooks>(Owner);
    form->SetTableName(QStringLiteral("umk_links"));
    form->SetKeyField(QStringLiteral("id"));
    form->setWindowTitle(Caption);
    form->SetSQL(SQL);
    form->SetMultiSelect(true);
    // The kit must be set before the modal run, because BeforeAdd looks up the course by it.
    form->UmkId = UmkId;
    form->ResourceType = ResourceType;
    form->AllowTeacherResources = AllowTeacherResources;
    form->Refresh();
    form->ShowModal();
    // On cancel Keys keeps the caller's value.
    if (!form->Accepted)
        return false;
    form->DataSource()->SelectedIDs(Keys);
    return true;
}
