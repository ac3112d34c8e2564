/*
 * Creates a tree-list column and sets it up in one call; Name goes through fromLatin1, so only
 * Caption can carry Cyrillic text.
 */
#pragma once

// A named tree-list column of the attestation forms' grids.

#include "cxTreeList.h"

#include <QString>

inline TcxTreeListColumn *attestationColumn(TcxTreeList *Grid, const char *Name, const QString &Caption, bool Visible, int Width,
                                            TcxTreeListBand *Band = nullptr)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->setVisible(Visible);
    c->setWidth(Width);
    return c;
}
