#pragma once

#include "xpComponent.h"
#include "xpSet.h"
#include "cxCommonTypes.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TcxStyleCollection;
class TcxStyleRepository;

XP_ENUM(TcxStyleValue, svBitmap, svColor, svFont, svTextColor)
using TcxStyleValues = xp::TSet<TcxStyleValue>;

// A named style of a style repository: colours and font, with the set of
// values it defines. A combined style (GetMergedStyle) also lists its sources.
class TcxStyle
{
public:
    explicit TcxStyle(TcxStyleCollection *collection = nullptr);
    TcxStyle(const TcxStyle &) = delete;
    TcxStyle &operator=(const TcxStyle &) = delete;

    TColor Color() const { return m_color; }
    void setColor(TColor color) { m_color = color; }
    TColor TextColor() const { return m_textColor; }
    void setTextColor(TColor color) { m_textColor = color; }
    const QFont &Font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    const QString &Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    qint32 Tag() const { return m_tag; }
    void setTag(qint32 tag) { m_tag = tag; }
    TcxStyleValues AssignedValues() const { return m_assignedValues; }
    void setAssignedValues(TcxStyleValues values) { m_assignedValues = values; }

    // The styles a combined style was made of, in order; not owned.
    const QList<TcxStyle *> &Sources() const { return m_sources; }

    TcxStyleCollection *Collection() const { return m_collection; }
    // Position in the collection, -1 outside one.
    int Index() const;

    // Copies font, colours, tag, name and assigned values; not the sources.
    void Assign(const TcxStyle &source);
    // Name, else the item's default display name.
    QString GetDisplayName() const;

    // Takes the values source assigns (all of them when first).
    void CombineFrom(const TcxStyle &source, bool first);
    // Combines the sources again, in order, the first as first.
    void Recombine();
    void AddSource(TcxStyle *source);

private:
    TcxStyleCollection *m_collection;
    TColor m_color = 0;
    TColor m_textColor = 0;
    QFont m_font;
    QString m_name;
    qint32 m_tag = 0;
    TcxStyleValues m_assignedValues;
    QList<TcxStyle *> m_sources;
};

// The ordered styles of a repository; owns them.
class TcxStyleCollection
{
public:
    TcxStyleCollection() = default;
    TcxStyleCollection(const TcxStyleCollection &) = delete;
    TcxStyleCollection &operator=(const TcxStyleCollection &) = delete;

    int Count() const { return int(m_items.size()); }
    // Raises EListError outside 0..Count-1.
    TcxStyle *GetItem(int index) const;
    TcxStyle *Add();
    void Clear();
    // Replaces the styles with copies of the other collection's.
    void Assign(const TcxStyleCollection &source);
    // The first style whose name equals the text ignoring ASCII case.
    TcxStyle *FindByName(const QString &name) const;
    int IndexOf(const TcxStyle *style) const;

private:
    std::vector<std::unique_ptr<TcxStyle>> m_items;
};

// A component of forms and data modules that keeps named styles and the
// combined styles the grids ask for.
class TcxStyleRepository : public QObject, public xp::TLoadable
{
    Q_OBJECT
public:
    explicit TcxStyleRepository(QObject *owner = nullptr);
    ~TcxStyleRepository() override;

    TcxStyleCollection &Styles() { return m_styles; }
    const TcxStyleCollection &Styles() const { return m_styles; }
    void setStyles(const TcxStyleCollection &styles) { m_styles.Assign(styles); }
    qint32 PixelsPerInch() const { return m_pixelsPerInch; }
    void setPixelsPerInch(qint32 value) { m_pixelsPerInch = value; }
    const TNotifyEvent &OnLoaded() const { return m_onLoaded; }
    void setOnLoaded(TNotifyEvent handler) { m_onLoaded = std::move(handler); }

    // The combined style of the list: the first style's values overridden by
    // what each later one assigns. Made once per list and kept in Styles; an
    // empty list gives nullptr.
    TcxStyle *GetMergedStyle(const QList<TcxStyle *> &styles);

    void loaded() override;

private:
    TcxStyleCollection m_styles;
    qint32 m_pixelsPerInch = 0;
    TNotifyEvent m_onLoaded;
};
