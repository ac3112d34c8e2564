#pragma once

// The resource form "Ресурс" as a teaching kit opens it for one of its
// sections: a new resource of the kit (added to the catalogue and to the
// kit's links), or, with ForUmkLinks, the kit's link row itself.

#include <QtGlobal>

class QObject;

struct TKitResourceFormRequest
{
    // The resource (0 new) or the kit link edited.
    qint32 Id = 0;
    qint32 MetaCourse = 0;
    qint32 Section = 0;
    // The kit, or for a link row the row's own key.
    qint32 OwnerKey = 0;
    bool ForUmkLinks = false;
};

// Shows the form modally, owned by Owner; true when it saved.
bool OpenKitResourceForm(QObject *Owner, const TKitResourceFormRequest &Request);
