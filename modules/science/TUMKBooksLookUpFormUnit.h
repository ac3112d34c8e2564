#pragma once

// The picker of the links of a discipline's teaching kit (umk_links). Its
// add and edit open the kit resource form (through the opener the curricula
// module installs) instead of the list's own record form.

#include "xpLookupFormUnit.h"

#include <QString>

#include <functional>

// What the kit resource form is opened with: the resource (0 new) or, for
// an edit, the kit link; the meta-course, course, resource type, mode and
// kit; and whether the form edits the kit link row itself.
struct TKitResourceRequest
{
    qint32 Id = 0;
    qint32 MetaCourse = 0;
    qint32 Course = 0;
    qint32 ResourceType = 0;
    qint32 Mode = 2;
    qint32 Kit = 0;
    bool ForUmkLinks = false;
};
// Shows the kit resource form modally, owned by Owner; true when accepted.
using TKitResourceOpener = std::function<bool(QObject *Owner, const TKitResourceRequest &Request)>;
// The module that owns the form installs it at registration; nullptr removes it.
void SetKitResourceOpener(TKitResourceOpener Opener);

class TUMKBooks : public TxpLookupForm
{
    Q_OBJECT
    // The kit link record reads these of its opener.
    Q_PROPERTY(int UmkId MEMBER UmkId)
    Q_PROPERTY(int ResourceType MEMBER ResourceType)
    Q_PROPERTY(bool AllowTeacherResources MEMBER AllowTeacherResources)
public:
    explicit TUMKBooks(QObject *Owner = nullptr);

    // --- set by the opener
    // The teaching kit (umk.id) a new link belongs to.
    qint32 UmkId = 0;
    // The resource type (umk_subtype) of the listed links; 0 for any.
    qint32 ResourceType = 0;
    // Teacher resources may be offered (read by the link's record form).
    bool AllowTeacherResources = false;

    // The list must hold the columns "_cid" and "_mcid" of the link's kit.
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;

private:
    // Shows the kit resource form for Id (0 new); true when it saved.
    bool runLinkForm(qint32 Id, qint32 Course, qint32 MetaCourse, bool ExistingLink);
};

// Shows the picker modally over SQL (its key "id", with multiple choice):
// true with the chosen keys as comma text on OK, the current row's key when
// none is marked.
bool SelectUmkBooks(QObject *Owner, const QString &Caption, const QString &SQL, qint32 UmkId, qint32 ResourceType,
                    bool AllowTeacherResources, QString &Keys);
