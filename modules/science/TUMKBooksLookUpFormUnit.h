#pragma once

// The picker of the links of a discipline's teaching kit (umk_links). Its
// add and edit open the record form of the kit's links instead of the
// list's own record form.

#include "xpLookupFormUnit.h"

#include <QString>

class TUMKBooks : public TxpLookupForm
{
    Q_OBJECT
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

    // The values the link's record form is given, as form parameters.
    static constexpr const char16_t *MetaCourseParam = u"meta_course";
    static constexpr const char16_t *CourseParam = u"cid";
    static constexpr const char16_t *ResourceTypeParam = u"umk_subtype";
    static constexpr const char16_t *ModeParam = u"mode";
    static constexpr const char16_t *UmkParam = u"umk";
    // Set for an edit: the form edits the umk_links row itself.
    static constexpr const char16_t *UmkLinkParam = u"umk_link";

private:
    // Shows the link's record form for Id (0 new); true when it saved.
    bool runLinkForm(qint32 Id, qint32 Course, qint32 MetaCourse, bool ExistingLink);
};

// Shows the picker modally over SQL (its key "id", with multiple choice):
// true with the chosen keys as comma text on OK, the current row's key when
// none is marked.
bool SelectUmkBooks(QObject *Owner, const QString &Caption, const QString &SQL, qint32 UmkId, qint32 ResourceType,
                    bool AllowTeacherResources, QString &Keys);
