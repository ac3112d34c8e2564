/*
 * Turns datasets into an XML model document, held as lists of text lines until it is written.
 * StartRun clears the state and fills the fixed type tables; BeginSection then describes a
 * dataset's columns, and AddObject adds its current row. Both write to the slot that FSectionCount
 * selects, so BeginSection has to come first for a slot. ResolveClassifierRefs belongs after the
 * last BeginSection and before WriteModelFile, which joins the parts. Saving and hashing share one
 * byte conversion.
 */
#include "TxpIntegrationModel.h"

#include "BufDataset.h"
#include "DateFormat.h"
#include "Exception.h"
#include "Field.h"
#include "Streams.h"
#include "VarUtils.h"
#include "Variants.h"
#include "xpAppUnit.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QFile>

namespace {

// Both counters are raised before use, so the first codes of object type 12 are 12_60001 for an
// attribute and 12_80000001 for an object.
constexpr int IntegrationAttrBase = 60000;
constexpr qint64 IntegrationObjectBase = 80000000;
constexpr qint64 IntegrationBlobBlock = 49152; // a multiple of 3: the blocks encode on their own

// 5 March 2024 becomes 2024-05-03.
QString integrationDateText(const QDate &d)
{
    // The outside system reads year, day, month.
    return d.toString(QStringLiteral("yyyy-dd-MM"));
}

QString integrationFixed2(double v)
{
    // QString::number ignores the user's locale, so the decimal mark is a dot on every machine.
    return QString::number(v, 'f', 2);
}

} // namespace

TxpIntegrationModel::TxpIntegrationModel() = default;

void TxpIntegrationModel::StartRun()
{
    FAttrTypes.clear();
    FDataTypes.clear();
    FObjTypes.clear();
    FSectionCodes.clear();
    // With the count at zero and both per-section vectors empty, the first BeginSection creates
    // slot 0.
    FSectionCount = 0;
    FAttrDefs.clear();
    FObjects.clear();
    FAttrCounter = IntegrationAttrBase;
    FObjectCounter = IntegrationObjectBase;
    m_pendingComment.clear();
    const QStringList names{QStringLiteral("name"), QStringLiteral("code")};
    // BeginSection writes the same numbers 6, 3 and 9 into its attribute definitions; a change
    // here has to be made there too.
    const std::pair<const char16_t *, int> attrTypes[] = {
        {u"Ручной ввод", 6}, {u"выбор из классификаторов", 3}, {u"Фотография", 9}};
    for (const auto &[name, code] : attrTypes)
        WriteXmlElement(FAttrTypes, nullptr, QStringLiteral("attrtype"), names, {QString::fromUtf16(name), code},
                        xp::varNull(), QString());
    // These codes are the ones FieldTypeToDataType returns, so the two tables must stay in step.
    const std::pair<const char16_t *, int> dataTypes[] = {{u"string", 1}, {u"integer", 2}, {u"float", 3},
                                                          {u"boolean", 4}, {u"date", 5},    {u"bytea", 6}};
    for (const auto &[name, code] : dataTypes)
        WriteXmlElement(FDataTypes, nullptr, QStringLiteral("datatype"), names, {QString::fromUtf16(name), code},
                        xp::varNull(), QString());
}

// Appends one element in one of three forms: self-closing, wrapped around child lines, or with its
// text on a single line. Attribute and text values pass through XmlValueText, which escapes
// strings; Name, the attribute names and Comment are written as given. The child lines are
// expected to be finished XML.
void TxpIntegrationModel::WriteXmlElement(QStringList &Lines, const QStringList *Children, const QString &Name,
                                          const QStringList &AttrNames, const QVariantList &AttrValues,
                                          const QVariant &Value, const QString &Comment)
{
    if (!Comment.isEmpty())
        Lines.append(QStringLiteral("<!-- %1 -->").arg(Comment));
    QString start = QLatin1Char('<') + Name;
    // A name without a matching value still gets its attribute, with empty text, because an
    // invalid QVariant turns into an empty string.
    for (qsizetype i = 0; i < AttrNames.size(); ++i)
        start += QLatin1Char(' ') + AttrNames.at(i) + QStringLiteral("=\"")
                 + XmlValueText(i < AttrValues.size() ? AttrValues.at(i) : QVariant()) + QLatin1Char('"');
    const bool hasChildren = Children && !Children->isEmpty();
    if (xp::varIsNull(Value) && !hasChildren) {
        Lines.append(start + QStringLiteral("/>"));
    } else if (hasChildren) {
        // Children take precedence: a Value passed along with them is not written.
        Lines.append(start + QLatin1Char('>'));
        Lines.append(*Children);
        Lines.append(QStringLiteral("</") + Name + QLatin1Char('>'));
    } else {
        Lines.append(start + QLatin1Char('>') + XmlValueText(Value) + QStringLiteral("</") + Name + QLatin1Char('>'));
    }
}

QString TxpIntegrationModel::XmlValueText(const QVariant &Value)
{
    // An invalid variant means "no value" and gives empty text, while a database null gives the
    // word NULL. Null element values do not get this far, since WriteXmlElement closes such an
    // element at once, so NULL shows up in attributes.
    if (!Value.isValid())
        return QString();
    if (xp::varIsNull(Value))
        return QStringLiteral("NULL");
    switch (Value.typeId()) {
    // Signed and unsigned types are converted apart, so that an unsigned 64-bit value above the
    // signed range does not come out negative.
    case QMetaType::SChar: case QMetaType::Char: case QMetaType::Short: case QMetaType::Int: case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(Value.toLongLong());
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt: case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(Value.toULongLong());
    case QMetaType::Float:
        return integrationFixed2(double(Value.toFloat()));
    case QMetaType::Double:
        // Nine significant digits, then two decimals; a larger integer part
        // is written whole, without an exponent.
        return integrationFixed2(QString::number(Value.toDouble(), 'g', 9).toDouble());
    case QMetaType::QDate:
        return integrationDateText(Value.toDate());
    case QMetaType::QDateTime:
        // The time of day is dropped.
        return integrationDateText(Value.toDateTime().date());
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString:
        return XmlEscape(Value.toString());
    default:
        break;
    }
    // The ids of these registered types are not compile-time constants, so they cannot be case
    // labels above.
    if (Value.typeId() == qMetaTypeId<xp::Currency>())
        return integrationFixed2(Value.value<xp::Currency>().toDouble());
    if (Value.typeId() == qMetaTypeId<xp::VarDate>())
        return integrationDateText(xp::daysToDate(Value.value<xp::VarDate>().value));
    // A type without a branch, such as QByteArray, gives empty text rather than an error.
    return QString();
}

QString TxpIntegrationModel::XmlEscape(const QString &Text)
{
    // Byte by byte over UTF-8: the bytes of a multi-byte character never
    // match the five ASCII marks.
    const QByteArray in = Text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    // A single pass over the input keeps the ampersands of the inserted entities from being
    // escaped again.
    for (const char c : in) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return QString::fromUtf8(out);
}

QString TxpIntegrationModel::BlobToBase64(TBufDataset &DataSet, TField *Field)
{
    const std::unique_ptr<TBlobStream> stream = DataSet.CreateBlobStream(Field, TBlobStreamMode::bmRead);
    return StreamToBase64(*stream);
}

QString TxpIntegrationModel::StreamToBase64(TStream &Stream)
{
    // Rewinds first, so the result does not depend on how far the stream was read before.
    Stream.SetPosition(0);
    // The bytes are encoded as a whole: a read may return less than a block,
    // and encoding each piece would put padding inside the text.
    QByteArray bytes;
    QByteArray block(int(IntegrationBlobBlock), Qt::Uninitialized);
    for (;;) {
        const qint64 n = Stream.Read(block.data(), IntegrationBlobBlock);
        // Zero and a negative result both end the loop; whatever was read up to then is encoded.
        if (n <= 0)
            break;
        bytes.append(block.constData(), qsizetype(n));
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString TxpIntegrationModel::BlobToHex(TStream &Stream)
{
    Stream.SetPosition(0);
    QByteArray bytes(qsizetype(Stream.Size()), Qt::Uninitialized);
    const qint64 n = Stream.Read(bytes.data(), bytes.size());
    // Cuts the buffer to what the single read delivered, so no uninitialized byte is printed. A
    // failed read counts as zero bytes and leaves just "0x"; the bytes 10 and 255 give 0x0AFF.
    bytes.truncate(qsizetype(qMax<qint64>(n, 0)));
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
}

int TxpIntegrationModel::FieldTypeToDataType(TFieldType Type)
{
    switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint:
        return 2;
    case ftBoolean:
        return 4;
    case ftFloat:
        return 3;
    case ftDate: case ftDateTime:
        return 5;
    case ftBlob:
        return 6;
    default:
        // A field type without a case is declared as a string.
        return 1;
    }
}

// Opens the section in the current slot: matches the columns to their descriptions, sets the
// display labels on the dataset's fields and writes one attribute definition per field. It reads
// no row and does not move the dataset.
void TxpIntegrationModel::BeginSection(int ObjType, const QString &SectionCode, const QString &Title,
                                       const QList<TxpIntegrationExchangeXmlField> &Descriptions, TBufDataset &DataSet)
{
    // Numbering restarts in each section, so codes stay distinct across sections only through the
    // object type in front: 12_60001 and 13_60001.
    FAttrCounter = IntegrationAttrBase;
    FObjectCounter = IntegrationObjectBase;
    m_objType = ObjType;
    m_sectionCode = SectionCode;
    const size_t s = size_t(FSectionCount);
    // Both vectors grow together, so one index fits both; a slot that exists already is emptied
    // and filled anew.
    if (FAttrDefs.size() <= s) {
        FAttrDefs.resize(s + 1);
        FObjects.resize(s + 1);
    }
    FAttrDefs[s].clear();
    FObjects[s].clear();

    // Column matching: per field the first description whose name equals the
    // field's or begins with it (the server cuts long aliases).
    const TFields &fields = DataSet.Fields();
    // The pointers refer into the caller's Descriptions and are used within this call only.
    std::vector<const TxpIntegrationExchangeXmlField *> matched(size_t(fields.Count()), nullptr);
    for (int i = 0; i < fields.Count(); ++i) {
        TField *f = fields[i];
        for (const TxpIntegrationExchangeXmlField &d : Descriptions) {
            // List order decides: for a field NAME, a description NAME_FULL placed before NAME is
            // taken by its beginning, and the exact one is not reached.
            if (d.ColumnName.compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                if (!d.DisplayCaption.isEmpty())
                    f->SetDisplayLabel(d.DisplayCaption);
                matched[size_t(i)] = &d;
                break;
            }
            if (d.ColumnName.startsWith(f->FieldName(), Qt::CaseInsensitive)) {
                // Without a caption the label becomes the full column name, as the field's own
                // name may be cut. The exact match above leaves the label alone in that case.
                f->SetDisplayLabel(d.DisplayCaption.isEmpty() ? d.ColumnName : d.DisplayCaption);
                matched[size_t(i)] = &d;
                break;
            }
        }
    }

    WriteXmlElement(FObjTypes, nullptr, QStringLiteral("objtype"), {QStringLiteral("name"), QStringLiteral("code")},
                    {SectionCode, ObjType}, xp::varNull(), Title);
    // Kept for ResolveClassifierRefs, which turns section codes into object types.
    FSectionCodes.append({SectionCode, ObjType});

    const bool photoSection = SectionCode == QLatin1String("all_people");
    QString comment = Title;
    for (int i = 0; i < fields.Count(); ++i) {
        TField *f = fields[i];
        ++FAttrCounter;
        // Passing both strings to one arg call keeps a "%1" inside the title from being replaced.
        comment = i == 0 ? QStringLiteral("%1 %2").arg(QString::number(ObjType), Title) : QString();
        const QString code = QStringLiteral("%1_%2").arg(ObjType).arg(FAttrCounter);
        const int dataType = FieldTypeToDataType(f->DataType());
        const TxpIntegrationExchangeXmlField *d = matched[size_t(i)];
        // The classifier may hold a reference such as {#code}, which stays in the line until
        // ResolveClassifierRefs runs.
        if (d && !d->Classifier.isEmpty()) {
            WriteXmlElement(FAttrDefs[s], nullptr, QStringLiteral("attrdef"),
                            {QStringLiteral("attrtype"), QStringLiteral("classif"), QStringLiteral("datatype"),
                             QStringLiteral("name"), QStringLiteral("code")},
                            {3, d->Classifier, dataType, f->DisplayLabel(), code}, xp::varNull(), comment);
        } else {
            // AddObject uses the same test to choose Base64 for the content, so the declared type
            // and the data agree only while both tests match.
            const int attrType = photoSection && f->DataType() == ftBlob ? 9 : 6;
            WriteXmlElement(FAttrDefs[s], nullptr, QStringLiteral("attrdef"),
                            {QStringLiteral("attrtype"), QStringLiteral("datatype"), QStringLiteral("name"),
                             QStringLiteral("code")},
                            {attrType, dataType, f->DisplayLabel(), code}, xp::varNull(), comment);
        }
    }
    // What is left here goes above the section's first object: the title when there are no fields,
    // number and title when there is one field, nothing when there are more.
    m_pendingComment = comment;
}

// Adds the dataset's current row as one object; stepping through the rows is up to the caller. The
// fields must be in the order BeginSection saw, because attribute codes follow from the position.
void TxpIntegrationModel::AddObject(TBufDataset &DataSet)
{
    const size_t s = size_t(FSectionCount);
    ++FObjectCounter;
    const bool photoSection = m_sectionCode == QLatin1String("all_people");
    const TFields &fields = DataSet.Fields();
    QStringList attributes;
    for (int i = 0; i < fields.Count(); ++i) {
        TField *f = fields[i];
        // Recomputes the code BeginSection gave this column: index 0 gives 60001, index 1 gives
        // 60002.
        const QString code = QStringLiteral("%1_%2").arg(m_objType).arg(IntegrationAttrBase + 1 + i);
        // Tested first, so an empty photo is marked as null and no blob stream is opened for it.
        if (f->IsNull())
            WriteXmlElement(attributes, nullptr, QStringLiteral("attribute"),
                            {QStringLiteral("null"), QStringLiteral("code")}, {true, code}, xp::varNull(), QString());
        else if (photoSection && f->DataType() == ftBlob)
            WriteXmlElement(attributes, nullptr, QStringLiteral("attribute"), {QStringLiteral("code")}, {code},
                            BlobToBase64(DataSet, f), QString());
        else
            WriteXmlElement(attributes, nullptr, QStringLiteral("attribute"), {QStringLiteral("code")}, {code},
                            f->AsVariant(), QString());
    }
    // The first column serves as the object's name, so the column order of a query matters.
    const QVariant name = fields.Count() > 0 ? fields[0]->AsVariant() : QVariant();
    WriteXmlElement(FObjects[s], &attributes, QStringLiteral("object"),
                    {QStringLiteral("objtype"), QStringLiteral("name"), QStringLiteral("code")},
                    {m_objType, name, QStringLiteral("%1_%2").arg(m_objType).arg(FObjectCounter)}, xp::varNull(),
                    m_pendingComment);
    // The comment precedes just the first object of the section.
    m_pendingComment.clear();
}

// Records the line count, the counter and the waiting comment, which together undo a run of
// AddObject calls. A slot not yet created counts as zero lines.
TxpIntegrationModel::TObjectMark TxpIntegrationModel::MarkObjects() const
{
    const size_t s = size_t(FSectionCount);
    return {s < FObjects.size() ? FObjects[s].size() : 0, FObjectCounter, m_pendingComment};
}

// Drops the objects added since the mark. The mark holds no section number, so it must be restored
// while FSectionCount is the same as when it was taken.
void TxpIntegrationModel::RestoreObjects(const TObjectMark &Mark)
{
    const size_t s = size_t(FSectionCount);
    if (s < FObjects.size() && FObjects[s].size() > Mark.Lines)
        FObjects[s].resize(Mark.Lines);
    // Codes are given out again without a gap: after a mark at 80000005 and three dropped objects,
    // the next one is 80000006.
    FObjectCounter = Mark.Counter;
    m_pendingComment = Mark.Comment;
}

// A reference may name a section that comes later in the run, so the replacement waits until the
// codes of the sections are known.
void TxpIntegrationModel::ResolveClassifierRefs()
{
    for (QStringList &lines : FAttrDefs) {
        for (QString &line : lines) {
            if (!line.contains(QLatin1String("{#")))
                continue;
            // With all_people registered as type 12, {#all_people} becomes #12. The braces in the
            // pattern keep a code from matching inside a longer one, and a reference to an unknown
            // code stays as it is.
            for (const auto &[code, objType] : FSectionCodes)
                line.replace(QStringLiteral("{#%1}").arg(code), QStringLiteral("#%1").arg(objType), Qt::CaseInsensitive);
        }
    }
}

// Appends to Document without clearing it; pass an empty list, since the XML declaration has to be
// the first line. Sections follow one another in slot order.
void TxpIntegrationModel::WriteModelFile(QStringList &Document) const
{
    const TxpApp &app = xpApp();
    Document.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    Document.append(QStringLiteral("<model version=\"%1\" date=\"%2\">")
                        .arg(app.AppVersion, xp::daysToDate(app.VersionDate).toString(QStringLiteral("dd.MM.yyyy"))));
    Document.append(QStringLiteral("<attrtypes>"));
    Document.append(FAttrTypes);
    Document.append(QStringLiteral("</attrtypes>"));
    Document.append(QStringLiteral("<datatypes>"));
    Document.append(FDataTypes);
    Document.append(QStringLiteral("</datatypes>"));
    Document.append(QStringLiteral("<attribute_definition>"));
    for (const QStringList &lines : FAttrDefs)
        Document.append(lines);
    Document.append(QStringLiteral("</attribute_definition>"));
    Document.append(QStringLiteral("<objtypes>"));
    Document.append(FObjTypes);
    Document.append(QStringLiteral("</objtypes>"));
    Document.append(QStringLiteral("<objects>"));
    for (const QStringList &lines : FObjects)
        Document.append(lines);
    Document.append(QStringLiteral("</objects>"));
    Document.append(QStringLiteral("</model>"));
}

// Each line, the last included, ends in CR LF. SaveModelFile and ModelTextHash both go through
// here, so the hash fits the saved bytes.
QByteArray TxpIntegrationModel::ModelFileBytes(const QStringList &Document)
{
    QByteArray out;
    for (const QString &line : Document) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

void TxpIntegrationModel::SaveModelFile(const QStringList &Document, const QString &FileName)
{
    QFile file(FileName);
    // Opened without the Text flag: on Windows that flag would turn each CR LF into CR CR LF, and
    // the file would no longer match its hash.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    const QByteArray bytes = ModelFileBytes(Document);
    if (file.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

// Gives 40 uppercase hex digits, equal to the SHA-1 of a file saved from the same lines.
QString TxpIntegrationModel::ModelTextHash(const QStringList &Document)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(ModelFileBytes(Document), QCryptographicHash::Sha1).toHex().toUpper());
}
