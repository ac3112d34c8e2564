#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace xp::report {

// Engine pixels: 96 per inch.
inline constexpr double kPixelsPerMm = 3.77953;
inline constexpr double kPixelsPerCm = 37.7953;

class Report;
class Page;
class Band;

struct FontSpec
{
    QString name = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = QColor(Qt::black);

    // Style bits as one number: bold 1, italic 2, underline 4, strike-out 8.
    int styleBits() const;
    void setStyleBits(int bits);
    QFont toQFont() const;
    bool operator==(const FontSpec &) const = default;
};

struct FrameSpec
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 1;
    QColor color = QColor(Qt::black);

    void setAll(bool on) { left = top = right = bottom = on; }
    bool any() const { return left || top || right || bottom; }
    bool operator==(const FrameSpec &) const = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };
// ActualHeight: the memo takes the height its text needs; MaxHeight: the
// height of the highest memo of its band.
enum class StretchMode { None, ActualHeight, MaxHeight };
// Left: the memo stands right of the left-aligned objects before it; Width:
// it fills the band from there to the band's right edge.
enum class BandAlign { None, Left, Width };
enum class ShapeKind { Rectangle, RoundRectangle, Ellipse };
enum class BarcodeKind { Code128, QR };
// Cells of a cross table: the sum of the values, or their distinct texts.
enum class CrossTabCells { Sum, Text };
enum class PageOrientation { Portrait, Landscape };
enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    Header,        // data header: before the first row of its data band
    Footer,        // data footer: after the last row
    MasterData,
    DetailData,    // printed after each row of the master band above it
    SubDetailData, // printed after each row of the detail band above it
    GroupHeader,
    GroupFooter,
    Child,
};

struct DisplayFormat
{
    // Numeric: xp::format of the value ("%2.2f"); DateTime: xp::formatDateTime
    // ("dd.mm.yyyy"); Boolean: "yes text;no text".
    enum class Kind { None, Numeric, DateTime, Boolean };
    Kind kind = Kind::None;
    QString format;
    bool operator==(const DisplayFormat &) const = default;
};

// A named set of font, fill and frame; a memo naming it takes them when the
// report is prepared.
struct Style
{
    QString name;
    FontSpec font;
    QColor fill; // invalid: no fill
    FrameSpec frame;
};

QString bandKindName(BandKind kind);
bool bandKindFromName(const QString &name, BandKind &kind);
bool isDataBand(BandKind kind);

// Attributes of one element of the template text, in order. Objects write the
// values that differ from their defaults and take what they know when read;
// what is left over is kept on the object and written back.
class AttributeList
{
public:
    QList<QPair<QString, QString>> items;
    // Writes the values that stand at their defaults as well (the designer's
    // property grid); the template text never does.
    bool withDefaults = false;

    void put(const QString &name, const QString &value) { items.append({name, value}); }
    void putText(const QString &name, const QString &value, const QString &def = QString());
    void putBool(const QString &name, bool value, bool def);
    void putNumber(const QString &name, double value, double def);
    void putColor(const QString &name, const QColor &value, const QColor &def);

    // Each take removes the attribute; a value that does not read raises
    // EReportXmlError naming the attribute.
    bool take(const QString &name, QString &value);
    bool takeBool(const QString &name, bool &value);
    bool takeNumber(const QString &name, double &value);
    bool takeInt(const QString &name, int &value);
    bool takeColor(const QString &name, QColor &value);

    static QString numberText(double value);
};

class ReportObject
{
public:
    ReportObject() = default;
    ReportObject(const ReportObject &) = delete;
    ReportObject &operator=(const ReportObject &) = delete;
    virtual ~ReportObject();

    // The element name of the template text and the object-kind registry.
    virtual QString kindName() const = 0;

    QString name;
    QString description;
    QString tag;
    // Relative to the band (objects) or to the page's printable area (bands).
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;

    QRectF bounds() const { return QRectF(left, top, width, height); }
    void setBounds(const QRectF &r);

    ReportObject *parent() const { return m_parent; }
    // The page the object stands on (the page itself for a page).
    Page *page() const;
    Report *report() const;

    // Owned objects below this one, in order (a page's bands, a band's memos).
    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }
    int objectCount() const { return int(m_objects.size()); }
    ReportObject *object(int index) const { return m_objects.at(size_t(index)).get(); }
    int indexOfObject(const ReportObject *object) const;
    // Raises EReportError when this object cannot hold that kind.
    ReportObject *addObject(std::unique_ptr<ReportObject> object);
    ReportObject *insertObject(int index, std::unique_ptr<ReportObject> object);
    std::unique_ptr<ReportObject> takeObject(ReportObject *object);
    void removeObject(ReportObject *object);
    // Every object below this one, depth first, in order.
    std::vector<ReportObject *> allObjects() const;
    // The first object below this one (all levels) with that name, ignoring case.
    ReportObject *findObject(const QString &name) const;

    // Attributes of the template text this version does not know.
    QList<QPair<QString, QString>> extraAttributes;

    virtual void saveAttributes(AttributeList &out) const;
    virtual void loadAttributes(AttributeList &in);

protected:
    virtual bool canHold(const ReportObject &object) const;
    // Clears references to an object that leaves the tree (a band's Child).
    virtual void forget(const ReportObject *object);

private:
    friend class Report;
    void collect(std::vector<ReportObject *> &out) const;
    void forgetEverywhere(const ReportObject *object);

    ReportObject *m_parent = nullptr;
    Report *m_report = nullptr; // set on pages only
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};

class Page : public ReportObject
{
public:
    QString kindName() const override { return QStringLiteral("Page"); }

    double paperWidth = 210; // mm
    double paperHeight = 297;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    // Continue on the sheet of the page before instead of starting a new one.
    bool printOnPreviousPage = false;

    PageOrientation orientation() const { return m_orientation; }
    // Swaps the paper sides when the orientation changes.
    void setOrientation(PageOrientation orientation);

    // The printable area in engine pixels.
    double printableWidth() const;
    double printableHeight() const;
    // Sets the paper width so that the printable width becomes that many pixels.
    void setPrintableWidth(double pixels);

    Band *addBand(BandKind kind, const QString &name);
    std::vector<Band *> bands() const;
    Band *findBand(BandKind kind) const;

    void saveAttributes(AttributeList &out) const override;
    void loadAttributes(AttributeList &in) override;

protected:
    bool canHold(const ReportObject &object) const override;

private:
    PageOrientation m_orientation = PageOrientation::Portrait;
};

class Memo;
class Picture;
class Line;
class Shape;

class Band : public ReportObject
{
public:
    explicit Band(BandKind kind = BandKind::MasterData) : kind(kind) {}
    QString kindName() const override { return QStringLiteral("Band"); }

    BandKind kind;
    QString dataSetName;
    // Rows of a data band without a dataset.
    int rowCount = 1;
    // Grows to hold its stretched objects.
    bool stretched = false;
    // Starts a new page with its child rather than leaving it alone.
    bool keepChild = false;
    // The band printed right after this one (same page, not owned).
    Band *child = nullptr;
    // Script procedure run before each printing of the band.
    QString onBeforePrint;
    // Group headers: the expression whose change starts a new group.
    QString condition;

    Memo *addMemo(const QString &name);
    Picture *addPicture(const QString &name);
    Line *addLine(const QString &name);
    Shape *addShape(const QString &name);

    void saveAttributes(AttributeList &out) const override;
    void loadAttributes(AttributeList &in) override;

    // The Child link by name, resolved by the template reader once the page is read.
    QString pendingChildName;

protected:
    bool canHold(const ReportObject &object) const override;
    void forget(const ReportObject *object) override;
};

class Memo : public ReportObject
{
public:
    QString kindName() const override { return QStringLiteral("Memo"); }

    // Text with [expression] parts; "[[" prints "[".
    QString text;
    // Off: the text prints as typed (texts from files or users).
    bool allowExpressions = true;
    QString dataSet;
    QString dataField;
    QString style;
    FontSpec font;
    FrameSpec frame;
    QColor fill;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    int rotation = 0; // 0, 90, 180 or 270 degrees counter-clockwise
    // Kept and saved; layout is measured on one device for screen and print.
    bool wysiwyg = true;
    bool wordWrap = true;
    bool wordBreak = false;
    bool autoWidth = false;
    StretchMode stretchMode = StretchMode::None;
    BandAlign align = BandAlign::None;
    double gapLeft = 2;
    double gapTop = 1;
    double gapRight = 2;
    double gapBottom = 1;
    DisplayFormat displayFormat;

    void saveAttributes(AttributeList &out) const override;
    void loadAttributes(AttributeList &in) override;
};

class Picture : public ReportObject
{
public:
    QString kindName() const override { return QStringLiteral("Picture"); }

    // Image bytes set in code or read from the template.
    QByteArray data;
    // A picture of the program-wide picture provider (setPictureProvider).
    QString pictureName;
    QString dataSet;
    QString dataField;
    bool transparent = false;
    bool keepAspect = true;
    bool stretch = true;

    // Empty bytes clear the picture.
    void loadFromBytes(const QByteArray &bytes) { data = bytes; }

    void saveAttributes(AttributeList &out) const override;
    void loadAttributes(AttributeList &in) override;
};

// A line from the top-left to the bottom-right corner of its bounds (a zero
// width or height makes it vertical or horizontal).
class Line : public ReportObject
{
public:
    QString kindName() const override { return QStringLiteral("Line"); }

    QColor color = QColor(Qt::black);
    double lineWidth = 1;

    void saveAttributes(AttributeList &out) const override;
    void loadAttributes(AttributeList &in) override;
};

class Shape : public ReportObject
{
public:
    QString kindName() const override { return QStringLiteral("Shape"); }

    ShapeKind shape = ShapeKind::Rectangle;
    QColor fill;
    QColor frameColor = QColor(Qt::black);
    double frameWidth = 1;

    void saveAttributes(AttributeList &out) const override;
    void loadAttributes(AttributeList &in) override;
};

// Object kinds by element name; the built-in kinds are there from the start.
using ObjectFactory = std::function<std::unique_ptr<ReportObject>()>;
void registerObjectKind(const QString &kindName, ObjectFactory factory);
// Null for a kind nobody registered.
std::unique_ptr<ReportObject> createObject(const QString &kindName);

} // namespace xp::report
