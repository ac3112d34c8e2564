#pragma once

// The pictures of the records of one table: created with the table's name.
// The question editor of the question bank keeps one for its questions.

#include <QString>

class TxpAnnouncementImagesHelper
{
public:
    explicit TxpAnnouncementImagesHelper(const QString &TableName) : TableName(TableName) {}

    const QString TableName;
    QString Text;
};
