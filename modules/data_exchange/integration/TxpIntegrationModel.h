#pragma once

#include "FieldDefs.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TBufDataset;
class TField;
class TStream;

// One column a section describes: its alias, the name written instead of it
// and the classifier of its values ("{#pod}" for another section, or a code
// of the outside system).
struct TxpIntegrationExchangeXmlField
{
    QString ColumnName;
    QString DisplayCaption;
    QString Classifier;
};

// The XML model of one exchange run with the outside system: dictionaries,
// object types, attribute definitions and objects, kept as plain lines in run
// order, written out as the file text at the end. The line layout is the
// format, so no DOM writer is used.
class TxpIntegrationModel
{
public:
    TxpIntegrationModel();

    QStringList FAttrTypes;
    QStringList FDataTypes;
    QStringList FObjTypes;
    QList<QPair<QString, int>> FSectionCodes;
    int FSectionCount = 0;
    // One list per started section, in run order.
    std::vector<QStringList> FAttrDefs;
    std::vector<QStringList> FObjects;
    int FAttrCounter = 60000;
    qint64 FObjectCounter = 80000000;

    // Empties the model and writes the two dictionaries.
    void StartRun();
    // Writes the section's object type and one definition per field of the
    // dataset; the display labels of the fields take the matched captions.
    void BeginSection(int ObjType, const QString &SectionCode, const QString &Title,
                      const QList<TxpIntegrationExchangeXmlField> &Descriptions, TBufDataset &DataSet);
    // One object of the dataset's current row.
    void AddObject(TBufDataset &DataSet);
    // Where the current section's objects stand, so that a page read again
    // after a failure does not write its rows twice.
    struct TObjectMark
    {
        qsizetype Lines = 0;
        qint64 Counter = 0;
        QString Comment;
    };
    TObjectMark MarkObjects() const;
    void RestoreObjects(const TObjectMark &Mark);
    // A section ends whether it succeeded or not.
    void EndSection() { ++FSectionCount; }
    void ResolveClassifierRefs();
    // Appends the whole file text to Document.
    void WriteModelFile(QStringList &Document) const;

    // The saved form of a document: UTF-8 without a byte-order mark, CR LF
    // after every line.
    static QByteArray ModelFileBytes(const QStringList &Document);
    static void SaveModelFile(const QStringList &Document, const QString &FileName);
    // Upper-case hex SHA-1 of the saved bytes.
    static QString ModelTextHash(const QStringList &Document);

    static void WriteXmlElement(QStringList &Lines, const QStringList *Children, const QString &Name,
                                const QStringList &AttrNames, const QVariantList &AttrValues, const QVariant &Value,
                                const QString &Comment);
    static QString XmlValueText(const QVariant &Value);
    static QString XmlEscape(const QString &Text);
    static QString BlobToBase64(TBufDataset &DataSet, TField *Field);
    // The stream's bytes from its start, in Base64.
    static QString StreamToBase64(TStream &Stream);
    static QString BlobToHex(TStream &Stream);
    static int FieldTypeToDataType(TFieldType Type);

private:
    int m_objType = 0;
    QString m_sectionCode;
    // The comment the next object carries (the definitions' last one).
    QString m_pendingComment;
};
