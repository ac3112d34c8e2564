#pragma once

#include <QObject>

class TImageList;

// The data module of the program's button glyphs; start-up makes it and
// hands the list to the dialogs (save 22, print 2, cancel 1).
class TImagesModule : public QObject
{
    Q_OBJECT
public:
    explicit TImagesModule(QObject *Owner = nullptr);

    TImageList *ProgrammButtonImages = nullptr;
};
