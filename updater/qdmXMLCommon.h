#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The updater's XML reading and the helpers of the structure documents: the
// DOM walks, the numbered line lists, objects that report being left alive.
// GUI thread.

// Documents declared in windows-1251 are read through the platform's
// decoder, registered once at start-up.
void RegisterUpdaterXmlDecoders();

namespace xp {
// The document of the bytes, decoded by the encoding they declare before the
// parser sees them; raises Exception on an unknown encoding or bad XML.
QDomDocument loadXml(const QByteArray &Bytes);
} // namespace xp

// Keeps a registry of its live instances; those still alive when the
// program ends are written to standard output, one line each:
// ClassName:Name. for the object and each owner up the chain.
class TLoggedObject
{
public:
    TLoggedObject(TLoggedObject *Owner, const QString &Name);
    virtual ~TLoggedObject();
    TLoggedObject(const TLoggedObject &) = delete;
    TLoggedObject &operator=(const TLoggedObject &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TLoggedObject"); }
    // The report line of this object.
    QString OwnerChain() const;

    TLoggedObject *Owner = nullptr;
    QString Name;

    // The live instances, in order of creation.
    static const std::vector<TLoggedObject *> &LoggedObjects();
};

// DOM helpers. Path names the elements from a child of Node down; all
// comparisons exact.
QDomElement FindXmlNode(const QDomNode &Node, const QStringList &Path, int Level, const QString &AttrName,
                        const QString &AttrValue);
void CollectXmlNodes(const QDomNode &Node, const QStringList &Path, int Level, QList<QDomElement> &List);
QDomElement AddXmlChild(QDomNode Node, const QString &Name);
void SetXmlAttribute(QDomElement Node, const QString &Name, const QString &Value);
QString ZeroPadInt(int Width, int Value);
// One LINE element per line: N numbered from 00000, sql without the CR.
void AddXmlTextLines(const QString &Text, QDomNode Node);
QString GetDBName(const QDomDocument &Document);
QString GetDBCharacterSet(const QDomDocument &Document);
QString GetExportTablesAndKeys(const QDomDocument &Document);

// Cut at every delimiter character; n delimiters give n + 1 items.
QStringList SplitToList(const QString &Text, const QString &Delimiters);

// Lists of texts with owned objects; an object may be a nested list. The
// deleter may be given so that a failing free can be reported.
class TStringsObject
{
public:
    virtual ~TStringsObject() = default;
    virtual QString ClassName() const = 0;
};

struct TStringsObjectDeleter
{
    std::function<void(TStringsObject *)> Free;
    void operator()(TStringsObject *Object) const
    {
        if (Free)
            Free(Object);
        else
            delete Object;
    }
};

using TStringsObjectPtr = std::unique_ptr<TStringsObject, TStringsObjectDeleter>;

class TObjectStrings : public TStringsObject
{
public:
    struct Item
    {
        QString Text;
        TStringsObjectPtr Object;
    };
    QString ClassName() const override { return QStringLiteral("TStringList"); }
    void Add(const QString &Text, TStringsObjectPtr Object = {}) { Items.push_back({Text, std::move(Object)}); }
    std::vector<Item> Items;
};

// Frees the objects, nested lists through this, then the list. A failing
// free writes Name freestrings index item class to standard output and
// passes on, leaving the rest.
void FreeStringsDeep(const QString &Name, std::unique_ptr<TObjectStrings> &List);
// A failing free writes Name free error and is dropped.
void FreeObjectReported(const QString &Name, TStringsObjectPtr &Object);
// Leaves the list as it is.
void RenumberLines(QStringList &List, int Column);

// Change-logging blocks inside object texts.
extern const QString JournalBeginTag;
extern const QString JournalEndTag;

// Numbered line lists: each line starts with its number padded to Column - 1
// characters; the content starts at Column (1-based).
int FindTagLine(const QStringList &List, int Start, int Column, const QString &Tag);
int FindTagLineBackward(const QStringList &List, int Start, int Column, const QString &Tag);
int FindBeginLine(const QStringList &List, int Column);
int FindEndLine(const QStringList &List, int Column);
QStringList ExtractLineRange(const QStringList &List, int From, int To, int Column);
void InsertAfterBegin(QStringList &Target, const QStringList &Block, int Column);
void InsertBeforeEnd(QStringList &Target, const QStringList &Block, int Column);
using TLinesSaver = std::function<void(const QStringList &, const QString &)>;
// An empty Message on success.
void MergeJournalBlocks(QString &Message, const TLinesSaver &Saver, const QString &Name, QStringList &Target,
                        const QStringList &Source, int Column);
void FilterProcedureToJournal(QString &Message, QStringList &Source, QStringList &Dest, int Column);
