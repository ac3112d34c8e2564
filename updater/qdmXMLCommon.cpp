/*
 * Turns XML bytes into a DOM document and works on what such documents carry: elements found by a
 * path of names, and object texts kept as numbered lines. The merge functions rest on the tag
 * searches, which find positions in a line list; insertNumbered then shifts the numbers and sorts
 * the lines into place. That works only while a line's number equals its index in the list. Two
 * other groups stand apart: a registry of live objects, reported when the program ends, and the
 * freeing of nested object lists with a report when a deleter throws.
 */
#include "qdmXMLCommon.h"

#include "Exception.h"
#include "XmlText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

void RegisterUpdaterXmlDecoders()
{
    RegisterXmlDecoder(&Cp1251DecoderLookup);
}

QDomDocument xp::loadXml(const QByteArray &Bytes)
{
    // Called on each load, so reading does not depend on a start-up call having been made.
    RegisterUpdaterXmlDecoders();
    // Parsing a QString: the parser itself knows only the Unicode encodings.
    QString text;
    QString error;
    if (!ReadXmlText(Bytes, text, &error))
        throw Exception(error);
    // The text is decoded now; the parser would refuse names such as "1251".
    static const QRegularExpression declaredEncoding(QStringLiteral("^(\\s*<\\?xml[^>]*?)\\s+encoding\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    // The pattern is anchored at the start and stops at the first ">", so an encoding attribute
    // further down is untouched. <?xml version="1.0" encoding="1251"?> becomes <?xml
    // version="1.0"?>.
    text.replace(declaredEncoding, QStringLiteral("\\1"));
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, &message, &line, &column))
        throw Exception(QStringLiteral("Ошибка разбора XML (строка %1, позиция %2): %3").arg(line).arg(column).arg(message));
    return document;
}

// --- logged objects ----------------------------------------------------------------------

namespace {

void writeConsoleLine(const QString &Line)
{
    // Flushed at once, because lines are also written while static objects are being destroyed.
    std::fputs((Line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Not owning; what is left in it when the program ends is reported.
struct TLoggedRegistry
{
    std::vector<TLoggedObject *> Objects;
    ~TLoggedRegistry()
    {
        for (const TLoggedObject *object : Objects)
            writeConsoleLine(object->OwnerChain());
    }
};

TLoggedRegistry &loggedRegistry()
{
    // Built on first use, inside the constructor of the first logged object. A logged object with
    // static storage is therefore destroyed before the registry and is not reported as left over.
    static TLoggedRegistry registry;
    return registry;
}

} // namespace

TLoggedObject::TLoggedObject(TLoggedObject *Owner_, const QString &Name_) : Owner(Owner_), Name(Name_)
{
    loggedRegistry().Objects.push_back(this);
}

TLoggedObject::~TLoggedObject()
{
    // The entry must go here: the registry's destructor calls ClassName and reads the names
    // through the pointers it still holds. Erasing in the middle keeps the creation order of the
    // others.
    auto &objects = loggedRegistry().Objects;
    const auto at = std::find(objects.begin(), objects.end(), this);
    if (at != objects.end())
        objects.erase(at);
}

// Walks the raw Owner pointers, so the owners must still be alive. An object "b" owned by "a"
// gives TLoggedObject:b.TLoggedObject:a. with the object itself first.
QString TLoggedObject::OwnerChain() const
{
    QString line;
    for (const TLoggedObject *o = this; o; o = o->Owner)
        line += o->ClassName() + u':' + o->Name + u'.';
    return line;
}

const std::vector<TLoggedObject *> &TLoggedObject::LoggedObjects()
{
    // This is the live list, not a copy: creating or destroying a logged object while iterating
    // over it invalidates the iterators.
    return loggedRegistry().Objects;
}

// --- DOM helpers -------------------------------------------------------------------------

QDomElement FindXmlNode(const QDomNode &Node, const QStringList &Path, int Level, const QString &AttrName,
                        const QString &AttrValue)
{
    const int last = int(Path.size()) - 1;
    if (Level < 0 || Level > last)
        return {};
    for (QDomNode child = Node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement() || child.nodeName() != Path.at(Level))
            continue;
        if (Level < last) {
            // A branch without a match does not end the search; the next sibling of the same name
            // is tried. The result is the first match in document order.
            const QDomElement found = FindXmlNode(child, Path, Level + 1, AttrName, AttrValue);
            if (!found.isNull())
                return found;
        } else {
            const QDomElement e = child.toElement();
            // hasAttribute keeps an element that lacks the attribute from matching an empty
            // AttrValue. With an empty AttrName nothing matches.
            if (!AttrName.isEmpty() && e.hasAttribute(AttrName) && e.attribute(AttrName) == AttrValue)
                return e;
        }
    }
    return {};
}

// Same walk as FindXmlNode, but without an attribute test and without stopping at the first hit.
// List is appended to, not cleared.
void CollectXmlNodes(const QDomNode &Node, const QStringList &Path, int Level, QList<QDomElement> &List)
{
    const int last = int(Path.size()) - 1;
    if (Level < 0 || Level > last)
        return;
    for (QDomNode child = Node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement() || child.nodeName() != Path.at(Level))
            continue;
        if (Level < last)
            CollectXmlNodes(child, Path, Level + 1, List);
        else
            List.append(child.toElement());
    }
}

QDomElement AddXmlChild(QDomNode Node, const QString &Name)
{
    // Only a document can create elements, so it is looked up first. Node comes by value, yet QDom
    // handles share the tree, so the caller sees the new child.
    QDomDocument owner = Node.isDocument() ? Node.toDocument() : Node.ownerDocument();
    QDomElement element = owner.createElement(Name);
    Node.appendChild(element);
    return element;
}

void SetXmlAttribute(QDomElement Node, const QString &Name, const QString &Value)
{
    Node.setAttribute(Name, Value);
}

QString ZeroPadInt(int Width, int Value)
{
    QString text = QString::number(Value);
    // Pads but never cuts: width 5 turns 42 into 00042 and leaves 123456 at six characters.
    if (text.size() < Width)
        text.prepend(QString(Width - text.size(), u'0'));
    return text;
}

void AddXmlTextLines(const QString &Text, QDomNode Node)
{
    int counter = 0;
    QString rest = Text;
    auto addLine = [&](const QString &sql) {
        QDomElement line = AddXmlChild(Node, QStringLiteral("LINE"));
        SetXmlAttribute(line, QStringLiteral("N"), ZeroPadInt(5, counter));
        SetXmlAttribute(line, QStringLiteral("sql"), sql);
        ++counter;
    };
    qsizetype lf = rest.indexOf(u'\n');
    while (lf >= 0) {
        QString line = rest.left(lf);
        if (line.endsWith(u'\r'))
            line.chop(1);
        addLine(line);
        rest.remove(0, lf + 1);
        lf = rest.indexOf(u'\n');
    }
    if (!rest.trimmed().isEmpty())
        addLine(rest);
}

namespace {

QString rootAttribute(const QDomDocument &Document, const QString &Name)
{
    const QDomElement root = Document.documentElement();
    // A document without a root element reads as an empty value, the same as a missing attribute.
    return root.isNull() ? QString() : root.attribute(Name);
}

} // namespace

QString GetDBName(const QDomDocument &Document)
{
    return rootAttribute(Document, QStringLiteral("DB_Name"));
}

QString GetDBCharacterSet(const QDomDocument &Document)
{
    return rootAttribute(Document, QStringLiteral("DB_CHARACTER_SET"));
}

QString GetExportTablesAndKeys(const QDomDocument &Document)
{
    return rootAttribute(Document, QStringLiteral("ExportTablesAndKeys"));
}

// --- lists -------------------------------------------------------------------------------

QStringList SplitToList(const QString &Text, const QString &Delimiters)
{
    QStringList list;
    if (Text.isEmpty() || Delimiters.isEmpty())
        return list;
    QString piece;
    for (QChar c : Text) {
        if (Delimiters.contains(c)) {
            list << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece is added even when empty: "a;" cut at ";" gives "a" and "". Only an empty
    // Text or empty Delimiters gives an empty list.
    list << piece;
    return list;
}

namespace {

void freeItemsDeep(const QString &Name, TObjectStrings &List)
{
    for (std::size_t i = 0; i < List.Items.size(); ++i) {
        auto &item = List.Items[i];
        if (!item.Object)
            continue;
        if (auto *nested = dynamic_cast<TObjectStrings *>(item.Object.get()))
            freeItemsDeep(item.Text, *nested);
        // Read now, since the object cannot be asked once its deleter has run.
        const QString className = item.Object->ClassName();
        // Released and freed by hand because unique_ptr's own reset and destructor are noexcept,
        // and a throwing deleter would end the program there. The pointer is also empty
        // afterwards, so the object is not freed twice.
        TStringsObject *raw = item.Object.release();
        try {
            item.Object.get_deleter()(raw);
        } catch (...) {
            writeConsoleLine(Name + QStringLiteral(" freestrings ") + QString::number(i) + u' ' + item.Text + u' '
                             + className);
            throw;
        }
    }
}

} // namespace

void FreeStringsDeep(const QString &Name, std::unique_ptr<TObjectStrings> &List)
{
    if (!List)
        return;
    freeItemsDeep(Name, *List);
    // Not reached when an object fails to free: the caller keeps the list, and a second call skips
    // the items already released.
    List.reset();
}

void FreeObjectReported(const QString &Name, TStringsObjectPtr &Object)
{
    // Object is empty afterwards whether the free succeeds or throws.
    TStringsObject *raw = Object.release();
    if (!raw)
        return;
    try {
        Object.get_deleter()(raw);
    } catch (...) {
        writeConsoleLine(Name + QStringLiteral(" free error"));
    }
}

void RenumberLines(QStringList &, int) {}

// --- journal blocks ----------------------------------------------------------------------

const QString JournalBeginTag = QStringLiteral("-- Begin journalizing");
const QString JournalEndTag = QStringLiteral("-- End journalizing");

namespace {

bool lineIsTag(const QString &Line, int Column, const QString &Tag)
{
    // The whole content must equal the tag apart from case and outer blanks. With Column 6, "00003
    // begin " is a BEGIN line, while "00003BEGIN x" is not.
    return Line.mid(Column - 1).trimmed().compare(Tag, Qt::CaseInsensitive) == 0;
}

int lineNumber(const QString &Line, int Column)
{
    // toInt gives 0 for a prefix that is no number.
    return Line.left(Column - 1).toInt();
}

// Lines numbered From or more move down by Count; the block's lines take the
// numbers First on; then the list is put in number order again.
void insertNumbered(QStringList &Target, const QStringList &Block, int Column, int From, int First)
{
    // With Column 6 and two block lines put after BEGIN at index 1, From and First are 2: 00002END
    // becomes 00004END and the block takes 00002 and 00003.
    const int count = int(Block.size());
    for (QString &line : Target) {
        const int n = lineNumber(line, Column);
        if (n >= From)
            line = ZeroPadInt(Column - 1, n + count) + line.mid(Column - 1);
    }
    for (int k = 0; k < count; ++k)
        Target << ZeroPadInt(Column - 1, First + k) + Block.at(k);
    // Sorting as text gives number order only because the numbers are padded to one width.
    Target.sort();
}

} // namespace

int FindTagLine(const QStringList &List, int Start, int Column, const QString &Tag)
{
    for (int i = std::max(Start, 0); i < List.size(); ++i) {
        if (lineIsTag(List.at(i), Column, Tag))
            return i;
    }
    return -1;
}

int FindTagLineBackward(const QStringList &List, int Start, int Column, const QString &Tag)
{
    if (Start == 0)
        return 0;
    for (int i = std::min(Start, int(List.size()) - 1); i >= 1; --i) {
        if (lineIsTag(List.at(i), Column, Tag))
            return i;
    }
    return -1;
}

int FindBeginLine(const QStringList &List, int Column)
{
    return FindTagLine(List, 0, Column, QStringLiteral("BEGIN"));
}

int FindEndLine(const QStringList &List, int Column)
{
    // Searched from the bottom for the last line that is END alone; "END;" and "END IF;" do not
    // match.
    for (int i = int(List.size()) - 1; i >= 0; --i) {
        if (lineIsTag(List.at(i), Column, QStringLiteral("END")))
            return i;
    }
    return -1;
}

QStringList ExtractLineRange(const QStringList &List, int From, int To, int Column)
{
    QStringList lines;
    // Both ends are included and clamped to the list; From above To gives an empty result. The
    // numbers are cut off, as insertNumbered gives new ones.
    for (int i = std::max(From, 0); i <= std::min(To, int(List.size()) - 1); ++i)
        lines << List.at(i).mid(Column - 1);
    return lines;
}

void InsertAfterBegin(QStringList &Target, const QStringList &Block, int Column)
{
    const int b = FindBeginLine(Target, Column);
    // A Target without a bare BEGIN line stays unchanged.
    if (b >= 0)
        insertNumbered(Target, Block, Column, b + 1, b + 1);
}

void InsertBeforeEnd(QStringList &Target, const QStringList &Block, int Column)
{
    const int e = FindEndLine(Target, Column);
    // END itself has the number e, so it moves down with the lines after it and the block takes
    // its place.
    if (e >= 0)
        insertNumbered(Target, Block, Column, e, e);
}

void MergeJournalBlocks(QString &Message, const TLinesSaver &Saver, const QString &Name, QStringList &Target,
                        const QStringList &Source, int Column)
{
    Message.clear();
    int b = FindTagLine(Source, 0, Column, JournalBeginTag);
    if (b == -1)
        b = FindTagLine(Source, 0, Column, QStringLiteral("BEGIN"));
    if (b == -1) {
        Message = QStringLiteral("Отсутствует тэг ") + JournalBeginTag;
        return;
    }
    int e = FindTagLine(Source, b, Column, JournalEndTag);
    // Without an end tag the block runs to the last bare END.
    if (e == -1)
        e = FindTagLineBackward(Source, int(Source.size()) - 1, Column, QStringLiteral("END"));
    if (e == -1) {
        Message = QStringLiteral("Отсутствует тэг ") + JournalEndTag;
        return;
    }
    // Only the backward search can land here, for example when the only END stands above the begin
    // line; the forward one starts at b.
    if (e < b) {
        Message = QStringLiteral("Неверная последовательность тегов ");
        return;
    }
    const auto save = [&](const QStringList &Lines, const QString &Key) {
        // An empty Saver is allowed and means that nothing is saved.
        if (Saver)
            Saver(Lines, Key);
    };
    QStringList block = ExtractLineRange(Source, b, e, Column);
    save(block, QStringLiteral("J_Strings_") + Name);
    InsertAfterBegin(Target, block, Column);
    // The first block went in after BEGIN; each further pair goes in before END, which keeps the
    // blocks in source order. The search resumes at the last end line, and a begin tag without an
    // end tag stops the loop with that block left out.
    while (b > 0 && e > 0) {
        b = FindTagLine(Source, e, Column, JournalBeginTag);
        if (b > 0)
            e = FindTagLine(Source, b, Column, JournalEndTag);
        if (b > 0 && e > 0) {
            block = ExtractLineRange(Source, b, e, Column);
            save(block, QStringLiteral("J_StringsFiltered_") + Name);
            InsertBeforeEnd(Target, block, Column);
            // Saved after each further block, so a Source with a single block saves no Final_
            // list.
            save(Target, QStringLiteral("Final_") + Name);
        }
    }
}

void FilterProcedureToJournal(QString &Message, QStringList &Source, QStringList &Dest, int Column)
{
    Message.clear();
    const int b = FindBeginLine(Source, Column);
    if (b == -1) {
        Message = QStringLiteral("Не удалось обнаружить начало процедуры");
        return;
    }
    const int e = FindEndLine(Source, Column);
    if (e == -1) {
        Message = QStringLiteral("Не удалось обнаружить конец процедуры");
        return;
    }
    bool inside = false;
    bool closed = false;
    for (int i = 0; i < Source.size(); ++i) {
        const QString &line = Source.at(i);
        // The head up to BEGIN and the tail from END are copied whole; between them only tagged
        // blocks pass. Dest is appended to, and the lines keep their old numbers, so gaps appear.
        if (i <= b || i >= e)
            Dest << line;
        // Set before the copy and reset after it, so both tag lines land in Dest. Unlike
        // lineIsTag, contains finds the tag anywhere in the line and minds case.
        if (line.contains(JournalBeginTag))
            inside = true;
        if (line.contains(JournalEndTag))
            closed = true;
        if (inside)
            Dest << line;
        if (inside && closed) {
            inside = false;
            closed = false;
        }
    }
}
