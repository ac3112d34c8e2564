/*
 * Holds the object tree of a report template and turns each object's properties into named text
 * attributes and back. Pages own bands and bands own the printed objects; insertObject sets the
 * parent link that page() and report() later climb, and takeObject clears it along with links from
 * other bands. Saving appends values that differ from their defaults to an AttributeList; loading
 * takes out the known names and leaves the rest of the list behind. An absent attribute leaves the
 * member as it was, so loading relies on a freshly constructed object whose initial values equal
 * the defaults used in saving. A reader gets such objects by element name from createObject, which
 * uses one table shared by the whole program.
 */
#include "ReportObjects.h"

#include "Report.h"
#include "ReportError.h"
#include "ObjectsEnum.h"
#include "Barcode.h"
#include "CrossTab.h"

#include <QLocale>

#include <algorithm>
#include <map>
#include <utility>

namespace xp::report {

namespace {

// These texts are part of the template format: bandKindName and bandKindFromName both work from
// this table. A kind without a row here cannot be read back, because Band::loadAttributes raises
// an error for a name it does not find, and changing a text makes templates that use the old one
// unreadable.
constexpr ObjectsEnumName<BandKind> kBandKindNames[] = {
    {BandKind::ReportTitle, "ReportTitle"},   {BandKind::ReportSummary, "ReportSummary"},
    {BandKind::PageHeader, "PageHeader"},     {BandKind::PageFooter, "PageFooter"},
    {BandKind::Header, "Header"},             {BandKind::Footer, "Footer"},
    {BandKind::MasterData, "MasterData"},     {BandKind::DetailData, "DetailData"},
    {BandKind::SubDetailData, "SubDetailData"}, {BandKind::GroupHeader, "GroupHeader"},
    {BandKind::GroupFooter, "GroupFooter"},   {BandKind::Child, "Child"},
};
// This table and the ones below it serve both the saving and the loading of their property, so a
// changed text affects templates already written with it.
constexpr ObjectsEnumName<HAlign> kHAlignNames[] = {
    {HAlign::Left, "Left"}, {HAlign::Center, "Center"}, {HAlign::Right, "Right"}, {HAlign::Justify, "Justify"}};
constexpr ObjectsEnumName<VAlign> kVAlignNames[] = {
    {VAlign::Top, "Top"}, {VAlign::Center, "Center"}, {VAlign::Bottom, "Bottom"}};
constexpr ObjectsEnumName<StretchMode> kStretchNames[] = {
    {StretchMode::None, "None"}, {StretchMode::ActualHeight, "ActualHeight"}, {StretchMode::MaxHeight, "MaxHeight"}};
constexpr ObjectsEnumName<BandAlign> kAlignNames[] = {
    {BandAlign::None, "None"}, {BandAlign::Left, "Left"}, {BandAlign::Width, "Width"}};
constexpr ObjectsEnumName<ShapeKind> kShapeNames[] = {
    {ShapeKind::Rectangle, "Rectangle"}, {ShapeKind::RoundRectangle, "RoundRectangle"}, {ShapeKind::Ellipse, "Ellipse"}};
constexpr ObjectsEnumName<PageOrientation> kOrientationNames[] = {
    {PageOrientation::Portrait, "Portrait"}, {PageOrientation::Landscape, "Landscape"}};
constexpr ObjectsEnumName<DisplayFormat::Kind> kFormatKindNames[] = {
    {DisplayFormat::Kind::None, "None"}, {DisplayFormat::Kind::Numeric, "Numeric"},
    {DisplayFormat::Kind::DateTime, "DateTime"}, {DisplayFormat::Kind::Boolean, "Boolean"}};

} // namespace

// The letters come in the fixed order L, T, R, B whatever order the sides were set in, so equal
// frames give equal text: left and bottom give "LB", a full frame "LTRB", no side an empty string.
QString frameSidesText(const FrameSpec &f)
{
    QString s;
    if (f.left)
        s += u'L';
    if (f.top)
        s += u'T';
    if (f.right)
        s += u'R';
    if (f.bottom)
        s += u'B';
    return s;
}

void putFont(AttributeList &out, const FontSpec &font)
{
    // Name, size and colour are compared with a default-constructed FontSpec, so changing an
    // initial value in the struct also changes what is left out here. Templates that omitted the
    // old default would then load with the new one.
    const FontSpec def;
    out.putText(QStringLiteral("Font.Name"), font.name, def.name);
    out.putNumber(QStringLiteral("Font.Size"), font.size, def.size);
    out.putBool(QStringLiteral("Font.Bold"), font.bold, false);
    out.putBool(QStringLiteral("Font.Italic"), font.italic, false);
    out.putBool(QStringLiteral("Font.Underline"), font.underline, false);
    out.putBool(QStringLiteral("Font.StrikeOut"), font.strikeOut, false);
    out.putColor(QStringLiteral("Font.Color"), font.color, def.color);
}

// Each part is taken on its own: a template with only Font.Bold changes the weight and keeps the
// name, size and colour the font already has.
void takeFont(AttributeList &in, FontSpec &font)
{
    in.take(QStringLiteral("Font.Name"), font.name);
    in.takeNumber(QStringLiteral("Font.Size"), font.size);
    in.takeBool(QStringLiteral("Font.Bold"), font.bold);
    in.takeBool(QStringLiteral("Font.Italic"), font.italic);
    in.takeBool(QStringLiteral("Font.Underline"), font.underline);
    in.takeBool(QStringLiteral("Font.StrikeOut"), font.strikeOut);
    in.takeColor(QStringLiteral("Font.Color"), font.color);
}

void putFrame(AttributeList &out, const FrameSpec &frame)
{
    const FrameSpec def;
    // With no side set the text is empty, which equals the default of putText, so a memo without a
    // frame gets no Frame attribute unless withDefaults is on.
    out.putText(QStringLiteral("Frame"), frameSidesText(frame));
    out.putNumber(QStringLiteral("Frame.Width"), frame.width, def.width);
    out.putColor(QStringLiteral("Frame.Color"), frame.color, def.color);
}

// Sides are only switched on here, so a side that was already set stays set even if the text does
// not list it. Letters may come in any order and may repeat: "BL" reads the same as "LB".
void takeFrame(AttributeList &in, FrameSpec &frame)
{
    QString sides;
    if (in.take(QStringLiteral("Frame"), sides)) {
        for (QChar c : sides) {
            switch (c.unicode()) {
            case 'L': frame.left = true; break;
            case 'T': frame.top = true; break;
            case 'R': frame.right = true; break;
            case 'B': frame.bottom = true; break;
            // Lower-case letters end up here too. The message quotes the whole attribute text, not
            // just the letter that failed.
            default:
                throw EReportXmlError(QStringLiteral("Неизвестное значение атрибута Frame: \"%1\"").arg(sides));
            }
        }
    }
    in.takeNumber(QStringLiteral("Frame.Width"), frame.width);
    in.takeColor(QStringLiteral("Frame.Color"), frame.color);
}

namespace {

struct ObjectKindTable
{
    std::map<QString, ObjectFactory> factories;
};

// The table is built on the first call, with the built-in kinds already in it. A registration made
// during static initialisation of another source file therefore finds it ready and does not depend
// on the order in which files are initialised.
ObjectKindTable &objectKinds()
{
    static ObjectKindTable table = [] {
        ObjectKindTable t;
        // The key has to equal the kindName() of the object the factory makes, since that is the
        // element name the object has in the template text.
        t.factories[QStringLiteral("Band")] = [] { return std::make_unique<Band>(); };
        t.factories[QStringLiteral("Memo")] = [] { return std::make_unique<Memo>(); };
        t.factories[QStringLiteral("Picture")] = [] { return std::make_unique<Picture>(); };
        t.factories[QStringLiteral("Line")] = [] { return std::make_unique<Line>(); };
        t.factories[QStringLiteral("Shape")] = [] { return std::make_unique<Shape>(); };
        t.factories[QStringLiteral("CrossTab")] = [] { return std::make_unique<CrossTab>(); };
        t.factories[QStringLiteral("Barcode")] = [] { return std::make_unique<Barcode>(); };
        return t;
    }();
    return table;
}

} // namespace

// --- fonts

int FontSpec::styleBits() const
{
    // Bold with underline gives 1 + 4 = 5; setStyleBits(5) sets those two flags and clears italic
    // and strike-out.
    return (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0) | (strikeOut ? 8 : 0);
}

// Sets all four flags, so a style missing from the number is switched off; bits above 8 are
// ignored.
void FontSpec::setStyleBits(int bits)
{
    bold = bits & 1;
    italic = bits & 2;
    underline = bits & 4;
    strikeOut = bits & 8;
}

// The colour is not part of the result, as QFont has none; whoever draws the text has to take it
// from the FontSpec.
QFont FontSpec::toQFont() const
{
    QFont f(name);
    // Qt does not accept a point size of zero or less, so such a size falls back to 1 point.
    f.setPointSizeF(size > 0 ? size : 1);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    // Outlines without hinting: the same advances on the measuring image,
    // the screen and the PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString bandKindName(BandKind kind)
{
    return objectsEnumText(kBandKindNames, kind);
}

// The match is exact, including case. On false the caller's kind is left untouched.
bool bandKindFromName(const QString &name, BandKind &kind)
{
    for (const auto &entry : kBandKindNames) {
        if (name == QLatin1String(entry.name)) {
            kind = entry.value;
            return true;
        }
    }
    return false;
}

bool isDataBand(BandKind kind)
{
    return kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubDetailData;
}

// --- attributes

QString AttributeList::numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void AttributeList::putText(const QString &name, const QString &value, const QString &def)
{
    // Qt treats a null and an empty string as equal, so with the usual default an empty value is
    // left out.
    if (value != def || withDefaults)
        put(name, value);
}

void AttributeList::putBool(const QString &name, bool value, bool def)
{
    if (value != def || withDefaults)
        put(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void AttributeList::putNumber(const QString &name, double value, double def)
{
    if (value != def || withDefaults)
        put(name, numberText(value));
}

void AttributeList::putColor(const QString &name, const QColor &value, const QColor &def)
{
    // Two invalid colours compare equal, so an unset fill whose default is also unset writes
    // nothing; "none" appears for an invalid colour when the default is a real colour or
    // withDefaults is on.
    if (value == def && !withDefaults)
        return;
    if (!value.isValid())
        put(name, QStringLiteral("none"));
    else if (value.alpha() != 255)
        put(name, value.name(QColor::HexArgb));
    else
        put(name, value.name(QColor::HexRgb));
}

// The other take functions go through this one. When the name is absent, value is not touched,
// which is how members keep their defaults during loading. Only the first match is removed, so a
// repeated attribute leaves its second copy in the list.
bool AttributeList::take(const QString &name, QString &value)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].first == name) {
            value = items[i].second;
            items.removeAt(i);
            return true;
        }
    }
    return false;
}

bool AttributeList::takeBool(const QString &name, bool &value)
{
    QString text;
    if (!take(name, text))
        return false;
    // Only the two texts putBool writes are accepted; "true" or an empty text raises the error.
    if (text == u"1")
        value = true;
    else if (text == u"0")
        value = false;
    else
        throw EReportXmlError(QStringLiteral("Неверное значение атрибута %1: \"%2\"").arg(name, text));
    return true;
}

bool AttributeList::takeNumber(const QString &name, double &value)
{
    QString text;
    if (!take(name, text))
        return false;
    bool ok = false;
    // Parsed into a local first, so the caller's value is unchanged when the text is not a number.
    // The attribute itself has already left the list by then.
    const double v = text.toDouble(&ok);
    if (!ok)
        throw EReportXmlError(QStringLiteral("Неверное значение атрибута %1: \"%2\"").arg(name, text));
    value = v;
    return true;
}

bool AttributeList::takeInt(const QString &name, int &value)
{
    QString text;
    if (!take(name, text))
        return false;
    bool ok = false;
    // Whole numbers only: "1.5" is an error, not 1.
    const int v = text.toInt(&ok);
    if (!ok)
        throw EReportXmlError(QStringLiteral("Неверное значение атрибута %1: \"%2\"").arg(name, text));
    value = v;
    return true;
}

bool AttributeList::takeColor(const QString &name, QColor &value)
{
    QString text;
    if (!take(name, text))
        return false;
    if (text == u"none") {
        value = QColor();
        return true;
    }
    QColor c = QColor::fromString(text);
    // QColor::fromString also understands colour names such as "red". The check for the leading #
    // refuses them, so apart from "none" only the hexadecimal forms are read.
    if (!text.startsWith(u'#') || !c.isValid())
        throw EReportXmlError(QStringLiteral("Неверное значение атрибута %1: \"%2\"").arg(name, text));
    value = c;
    return true;
}

// --- objects

ReportObject::~ReportObject() = default;

void ReportObject::setBounds(const QRectF &r)
{
    left = r.left();
    top = r.top();
    width = r.width();
    height = r.height();
}

// Climbs the parent links starting with the object itself, so a page returns itself. The result is
// null for an object, or a whole subtree, that does not stand on a page yet.
Page *ReportObject::page() const
{
    const ReportObject *o = this;
    while (o) {
        if (auto *p = dynamic_cast<const Page *>(o))
            return const_cast<Page *>(p);
        o = o->m_parent;
    }
    return nullptr;
}

Report *ReportObject::report() const
{
    // The report pointer is kept on the page alone, so an object moved to a page of another report
    // needs no update. Null when there is no page, or when the page belongs to no report.
    Page *p = page();
    return p ? p->m_report : nullptr;
}

// Compares addresses and looks at direct children only; an object nested deeper gives -1.
int ReportObject::indexOfObject(const ReportObject *object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object)
            return int(i);
    return -1;
}

// Refusing is the default, so a kind that does not override this is a leaf of the tree. Page and
// Band override it.
bool ReportObject::canHold(const ReportObject &) const
{
    return false;
}

// Does nothing by default, because forgetEverywhere calls it on each object of the page and only
// some kinds keep links to others.
void ReportObject::forget(const ReportObject *) {}

ReportObject *ReportObject::addObject(std::unique_ptr<ReportObject> object)
{
    return insertObject(objectCount(), std::move(object));
}

// Takes ownership in every case: when an error is raised, the object is destroyed with the
// parameter. The returned pointer stays valid as long as the object remains in the tree or with
// whoever takes it out.
ReportObject *ReportObject::insertObject(int index, std::unique_ptr<ReportObject> object)
{
    if (!object)
        throw EReportError(QStringLiteral("Пустой объект отчёта"));
    // An object that still has a parent is refused, so it cannot have two owners; moving one means
    // takeObject first, then adding the result.
    if (!canHold(*object) || object->m_parent)
        throw EReportError(QStringLiteral("Объект \"%1\" (%2) нельзя поместить в \"%3\" (%4)")
                               .arg(object->name, object->kindName(), name, kindName()));
    // An index out of range is moved to the nearest end: with three objects, -1 inserts at the
    // front and 9 appends.
    index = std::clamp(index, 0, objectCount());
    object->m_parent = this;
    // The plain pointer has to be read before the move on the next line empties the unique_ptr.
    ReportObject *raw = object.get();
    m_objects.insert(m_objects.begin() + index, std::move(object));
    return raw;
}

void ReportObject::forgetEverywhere(const ReportObject *object)
{
    // Only bands are linked (a band's Child), and only within their page.
    if (!dynamic_cast<const Band *>(object))
        return;
    // Bands are direct children of the page, so going through the top level of the root reaches
    // every band that could hold a link.
    ReportObject *root = page();
    if (!root)
        root = this;
    for (const auto &o : root->objects())
        o->forget(object);
}

// Hands the object, with everything below it, to the caller. Returns null and changes nothing if
// it is not a direct child of this one.
std::unique_ptr<ReportObject> ReportObject::takeObject(ReportObject *object)
{
    const int i = indexOfObject(object);
    if (i < 0)
        return nullptr;
    std::unique_ptr<ReportObject> taken = std::move(m_objects[size_t(i)]);
    m_objects.erase(m_objects.begin() + i);
    // Without a parent the object can be inserted elsewhere; insertObject would refuse it
    // otherwise.
    taken->m_parent = nullptr;
    forgetEverywhere(taken.get());
    return taken;
}

void ReportObject::removeObject(ReportObject *object)
{
    // The returned owner is discarded, which destroys the object and its subtree. This happens
    // after takeObject has cleared the Child links to it, so no band on the page is left pointing
    // at freed memory.
    takeObject(object);
}

// An object is added before its own children, so a page gives band 1, the objects of band 1, band
// 2 and so on. Earlier contents of out are kept.
void ReportObject::collect(std::vector<ReportObject *> &out) const
{
    for (const auto &o : m_objects) {
        out.push_back(o.get());
        o->collect(out);
    }
}

std::vector<ReportObject *> ReportObject::allObjects() const
{
    std::vector<ReportObject *> out;
    collect(out);
    return out;
}

// Searches in the same order as allObjects: the whole content of one child is tried before the
// next child. The object it is called on is not compared. An empty name matches the first unnamed
// object.
ReportObject *ReportObject::findObject(const QString &objectName) const
{
    for (const auto &o : m_objects) {
        if (o->name.compare(objectName, Qt::CaseInsensitive) == 0)
            return o.get();
        if (ReportObject *inner = o->findObject(objectName))
            return inner;
    }
    return nullptr;
}

// The defaults passed here have to equal the initial values in the class. A value at its default
// is not written, and on loading the member simply keeps its initial value.
void ReportObject::saveAttributes(AttributeList &out) const
{
    out.putText(QStringLiteral("Name"), name);
    out.putNumber(QStringLiteral("Left"), left, 0);
    out.putNumber(QStringLiteral("Top"), top, 0);
    out.putNumber(QStringLiteral("Width"), width, 0);
    out.putNumber(QStringLiteral("Height"), height, 0);
    out.putBool(QStringLiteral("Visible"), visible, true);
    out.putText(QStringLiteral("Description"), description);
    out.putText(QStringLiteral("Tag"), tag);
}

void ReportObject::loadAttributes(AttributeList &in)
{
    in.take(QStringLiteral("Name"), name);
    in.takeNumber(QStringLiteral("Left"), left);
    in.takeNumber(QStringLiteral("Top"), top);
    in.takeNumber(QStringLiteral("Width"), width);
    in.takeNumber(QStringLiteral("Height"), height);
    in.takeBool(QStringLiteral("Visible"), visible);
    in.take(QStringLiteral("Description"), description);
    in.take(QStringLiteral("Tag"), tag);
}

// --- page

void Page::setOrientation(PageOrientation orientation)
{
    // Setting the same orientation again must not swap the sides back. A change turns 210 x 297
    // into 297 x 210; the margins stay on their sides.
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    std::swap(paperWidth, paperHeight);
}

double Page::printableWidth() const
{
    // With the default A4 page this is (210 - 10 - 10) * 3.77953, about 718.11 pixels.
    return (paperWidth - leftMargin - rightMargin) * kPixelsPerMm;
}

double Page::printableHeight() const
{
    return (paperHeight - topMargin - bottomMargin) * kPixelsPerMm;
}

// The inverse of printableWidth using the current margins: 718.1107 pixels with margins of 10 mm
// give a 210 mm sheet again. Set the margins first, since changing them afterwards changes the
// printable width.
void Page::setPrintableWidth(double pixels)
{
    paperWidth = pixels / kPixelsPerMm + leftMargin + rightMargin;
}

bool Page::canHold(const ReportObject &object) const
{
    return dynamic_cast<const Band *>(&object) != nullptr;
}

Band *Page::addBand(BandKind kind, const QString &bandName)
{
    auto band = std::make_unique<Band>(kind);
    band->name = bandName;
    // The cast needs no check, because addObject returns the very object just created; the same
    // holds for the add methods of Band.
    return static_cast<Band *>(addObject(std::move(band)));
}

std::vector<Band *> Page::bands() const
{
    std::vector<Band *> out;
    for (const auto &o : objects())
        if (auto *b = dynamic_cast<Band *>(o.get()))
            out.push_back(b);
    return out;
}

// Returns the first band of that kind in page order, or null; further bands of the same kind have
// to be looked up through bands().
Band *Page::findBand(BandKind kind) const
{
    for (Band *b : bands())
        if (b->kind == kind)
            return b;
    return nullptr;
}

// Does not call the base version: a page has no position or size of its own to save, its measures
// being the paper and the margins.
void Page::saveAttributes(AttributeList &out) const
{
    out.putText(QStringLiteral("Name"), name);
    out.putBool(QStringLiteral("Visible"), visible, true);
    out.putText(QStringLiteral("Description"), description);
    out.putText(QStringLiteral("Tag"), tag);
    putObjectsEnum(out, QStringLiteral("Orientation"), kOrientationNames, m_orientation, PageOrientation::Portrait);
    // The defaults are the portrait sides whatever the orientation, so a landscape A4 page writes
    // PaperWidth 297 and PaperHeight 210 next to its Orientation.
    out.putNumber(QStringLiteral("PaperWidth"), paperWidth, 210);
    out.putNumber(QStringLiteral("PaperHeight"), paperHeight, 297);
    out.putNumber(QStringLiteral("LeftMargin"), leftMargin, 10);
    out.putNumber(QStringLiteral("TopMargin"), topMargin, 10);
    out.putNumber(QStringLiteral("RightMargin"), rightMargin, 10);
    out.putNumber(QStringLiteral("BottomMargin"), bottomMargin, 10);
    out.putBool(QStringLiteral("PrintOnPreviousPage"), printOnPreviousPage, false);
}

// Left, Top, Width and Height are not taken here, so if a page element has them they stay in the
// list as unknown attributes.
void Page::loadAttributes(AttributeList &in)
{
    in.take(QStringLiteral("Name"), name);
    in.takeBool(QStringLiteral("Visible"), visible);
    in.take(QStringLiteral("Description"), description);
    in.take(QStringLiteral("Tag"), tag);
    // The paper sides are stored as they stand: no swap on reading.
    takeObjectsEnum(in, QStringLiteral("Orientation"), kOrientationNames, m_orientation);
    in.takeNumber(QStringLiteral("PaperWidth"), paperWidth);
    in.takeNumber(QStringLiteral("PaperHeight"), paperHeight);
    in.takeNumber(QStringLiteral("LeftMargin"), leftMargin);
    in.takeNumber(QStringLiteral("TopMargin"), topMargin);
    in.takeNumber(QStringLiteral("RightMargin"), rightMargin);
    in.takeNumber(QStringLiteral("BottomMargin"), bottomMargin);
    in.takeBool(QStringLiteral("PrintOnPreviousPage"), printOnPreviousPage);
}

// --- band

bool Band::canHold(const ReportObject &object) const
{
    // Refusing bands and pages keeps the tree at one level of bands; forgetEverywhere and
    // Page::bands rely on that. Any other kind is accepted, registered ones included.
    return !dynamic_cast<const Band *>(&object) && !dynamic_cast<const Page *>(&object);
}

// Called when a band leaves the page. Only the band linking to it is affected; a band with another
// child keeps it.
void Band::forget(const ReportObject *object)
{
    if (child == object)
        child = nullptr;
}

Memo *Band::addMemo(const QString &memoName)
{
    auto m = std::make_unique<Memo>();
    m->name = memoName;
    return static_cast<Memo *>(addObject(std::move(m)));
}

Picture *Band::addPicture(const QString &pictureName)
{
    auto p = std::make_unique<Picture>();
    p->name = pictureName;
    return static_cast<Picture *>(addObject(std::move(p)));
}

Line *Band::addLine(const QString &lineName)
{
    auto l = std::make_unique<Line>();
    l->name = lineName;
    return static_cast<Line *>(addObject(std::move(l)));
}

Shape *Band::addShape(const QString &shapeName)
{
    auto s = std::make_unique<Shape>();
    s->name = shapeName;
    return static_cast<Shape *>(addObject(std::move(s)));
}

void Band::saveAttributes(AttributeList &out) const
{
    // Written without comparing to a default, so the template text names the kind even for
    // MasterData, the kind a new band starts with.
    out.put(QStringLiteral("Kind"), bandKindName(kind));
    ReportObject::saveAttributes(out);
    out.putText(QStringLiteral("DataSet"), dataSetName);
    out.putNumber(QStringLiteral("RowCount"), rowCount, 1);
    out.putBool(QStringLiteral("Stretched"), stretched, false);
    out.putBool(QStringLiteral("KeepChild"), keepChild, false);
    // The link is saved as the child's name, as a pointer has no meaning in text; a band without a
    // child gives an empty name, which is normally left out.
    out.putText(QStringLiteral("Child"), child ? child->name : QString());
    out.putText(QStringLiteral("Condition"), condition);
    out.putText(QStringLiteral("OnBeforePrint"), onBeforePrint);
}

void Band::loadAttributes(AttributeList &in)
{
    QString kindText;
    // A missing Kind is accepted and keeps the kind the band was constructed with; only an unknown
    // name raises the error.
    if (in.take(QStringLiteral("Kind"), kindText) && !bandKindFromName(kindText, kind))
        throw EReportXmlError(QStringLiteral("Неизвестный вид бэнда \"%1\"").arg(kindText));
    ReportObject::loadAttributes(in);
    in.take(QStringLiteral("DataSet"), dataSetName);
    in.takeInt(QStringLiteral("RowCount"), rowCount);
    in.takeBool(QStringLiteral("Stretched"), stretched);
    in.takeBool(QStringLiteral("KeepChild"), keepChild);
    // Only the name is kept at this point, because the child band may stand further down in the
    // text and not exist yet. The child pointer itself is not changed here.
    in.take(QStringLiteral("Child"), pendingChildName);
    in.take(QStringLiteral("Condition"), condition);
    in.take(QStringLiteral("OnBeforePrint"), onBeforePrint);
}

// --- memo

void Memo::saveAttributes(AttributeList &out) const
{
    ReportObject::saveAttributes(out);
    out.putText(QStringLiteral("Text"), text);
    out.putBool(QStringLiteral("AllowExpressions"), allowExpressions, true);
    out.putText(QStringLiteral("DataSet"), dataSet);
    out.putText(QStringLiteral("DataField"), dataField);
    out.putText(QStringLiteral("Style"), style);
    putFont(out, font);
    putFrame(out, frame);
    // The default is an invalid colour, which stands for no fill, so a memo without a fill
    // normally writes nothing.
    out.putColor(QStringLiteral("Fill"), fill, QColor());
    putObjectsEnum(out, QStringLiteral("HAlign"), kHAlignNames, hAlign, HAlign::Left);
    putObjectsEnum(out, QStringLiteral("VAlign"), kVAlignNames, vAlign, VAlign::Top);
    out.putNumber(QStringLiteral("Rotation"), rotation, 0);
    out.putBool(QStringLiteral("Wysiwyg"), wysiwyg, true);
    out.putBool(QStringLiteral("WordWrap"), wordWrap, true);
    out.putBool(QStringLiteral("WordBreak"), wordBreak, false);
    out.putBool(QStringLiteral("AutoWidth"), autoWidth, false);
    putObjectsEnum(out, QStringLiteral("StretchMode"), kStretchNames, stretchMode, StretchMode::None);
    putObjectsEnum(out, QStringLiteral("Align"), kAlignNames, align, BandAlign::None);
    out.putNumber(QStringLiteral("GapLeft"), gapLeft, 2);
    out.putNumber(QStringLiteral("GapTop"), gapTop, 1);
    out.putNumber(QStringLiteral("GapRight"), gapRight, 2);
    out.putNumber(QStringLiteral("GapBottom"), gapBottom, 1);
    putObjectsEnum(out, QStringLiteral("DisplayFormat.Kind"), kFormatKindNames, displayFormat.kind,
                   DisplayFormat::Kind::None);
    out.putText(QStringLiteral("DisplayFormat.Format"), displayFormat.format);
}

void Memo::loadAttributes(AttributeList &in)
{
    ReportObject::loadAttributes(in);
    in.take(QStringLiteral("Text"), text);
    in.takeBool(QStringLiteral("AllowExpressions"), allowExpressions);
    in.take(QStringLiteral("DataSet"), dataSet);
    in.take(QStringLiteral("DataField"), dataField);
    in.take(QStringLiteral("Style"), style);
    // Font and frame go through the shared helpers, so their attribute names and error texts are
    // defined in one place for saving and loading.
    takeFont(in, font);
    takeFrame(in, frame);
    in.takeColor(QStringLiteral("Fill"), fill);
    takeObjectsEnum(in, QStringLiteral("HAlign"), kHAlignNames, hAlign);
    takeObjectsEnum(in, QStringLiteral("VAlign"), kVAlignNames, vAlign);
    in.takeInt(QStringLiteral("Rotation"), rotation);
    in.takeBool(QStringLiteral("Wysiwyg"), wysiwyg);
    in.takeBool(QStringLiteral("WordWrap"), wordWrap);
    in.takeBool(QStringLiteral("WordBreak"), wordBreak);
    in.takeBool(QStringLiteral("AutoWidth"), autoWidth);
    takeObjectsEnum(in, QStringLiteral("StretchMode"), kStretchNames, stretchMode);
    takeObjectsEnum(in, QStringLiteral("Align"), kAlignNames, align);
    in.takeNumber(QStringLiteral("GapLeft"), gapLeft);
    in.takeNumber(QStringLiteral("GapTop"), gapTop);
    in.takeNumber(QStringLiteral("GapRight"), gapRight);
    in.takeNumber(QStringLiteral("GapBottom"), gapBottom);
    takeObjectsEnum(in, QStringLiteral("DisplayFormat.Kind"), kFormatKindNames, displayFormat.kind);
    in.take(QStringLiteral("DisplayFormat.Format"), displayFormat.format);
}

// --- picture, line, shape

void Picture::saveAttributes(AttributeList &out) const
{
    ReportObject::saveAttributes(out);
    out.putText(QStringLiteral("PictureName"), pictureName);
    out.putText(QStringLiteral("DataSet"), dataSet);
    out.putText(QStringLiteral("DataField"), dataField);
    out.putBool(QStringLiteral("Transparent"), transparent, false);
    out.putBool(QStringLiteral("KeepAspect"), keepAspect, true);
    out.putBool(QStringLiteral("Stretch"), stretch, true);
    // The image bytes travel as Base64 inside one attribute. Empty data gives an empty text and so
    // no attribute, unless withDefaults is on.
    out.putText(QStringLiteral("Data"), QString::fromLatin1(data.toBase64()));
}

void Picture::loadAttributes(AttributeList &in)
{
    // Runs first so that the name is already known if the image data below turns out to be damaged
    // and the error has to name the picture.
    ReportObject::loadAttributes(in);
    in.take(QStringLiteral("PictureName"), pictureName);
    in.take(QStringLiteral("DataSet"), dataSet);
    in.take(QStringLiteral("DataField"), dataField);
    in.takeBool(QStringLiteral("Transparent"), transparent);
    in.takeBool(QStringLiteral("KeepAspect"), keepAspect);
    in.takeBool(QStringLiteral("Stretch"), stretch);
    QString encoded;
    if (in.take(QStringLiteral("Data"), encoded)) {
        // Qt's default decoding skips characters that are not Base64 and would give a wrong image
        // without notice. This option makes it fail instead, and data then keeps its previous
        // bytes.
        auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw EReportXmlError(QStringLiteral("Неверные данные рисунка \"%1\"").arg(name));
        data = *decoded;
    }
}

void Line::saveAttributes(AttributeList &out) const
{
    ReportObject::saveAttributes(out);
    out.putColor(QStringLiteral("Color"), color, QColor(Qt::black));
    out.putNumber(QStringLiteral("LineWidth"), lineWidth, 1);
}

void Line::loadAttributes(AttributeList &in)
{
    ReportObject::loadAttributes(in);
    in.takeColor(QStringLiteral("Color"), color);
    in.takeNumber(QStringLiteral("LineWidth"), lineWidth);
}

void Shape::saveAttributes(AttributeList &out) const
{
    ReportObject::saveAttributes(out);
    putObjectsEnum(out, QStringLiteral("Shape"), kShapeNames, shape, ShapeKind::Rectangle);
    out.putColor(QStringLiteral("Fill"), fill, QColor());
    // Shares the attribute names Frame.Color and Frame.Width with a memo's frame but has no Frame
    // attribute for single sides; one found on a shape stays in the list as unknown.
    out.putColor(QStringLiteral("Frame.Color"), frameColor, QColor(Qt::black));
    out.putNumber(QStringLiteral("Frame.Width"), frameWidth, 1);
}

void Shape::loadAttributes(AttributeList &in)
{
    ReportObject::loadAttributes(in);
    takeObjectsEnum(in, QStringLiteral("Shape"), kShapeNames, shape);
    in.takeColor(QStringLiteral("Fill"), fill);
    in.takeColor(QStringLiteral("Frame.Color"), frameColor);
    in.takeNumber(QStringLiteral("Frame.Width"), frameWidth);
}

// --- kinds

void registerObjectKind(const QString &kindName, ObjectFactory factory)
{
    objectKinds().factories[kindName] = std::move(factory);
}

// The name is matched exactly, including case. Each call gives a new object without a parent,
// owned by the caller and ready for loadAttributes and addObject.
std::unique_ptr<ReportObject> createObject(const QString &kindName)
{
    auto &f = objectKinds().factories;
    auto it = f.find(kindName);
    if (it == f.end())
        return nullptr;
    return it->second();
}

} // namespace xp::report
