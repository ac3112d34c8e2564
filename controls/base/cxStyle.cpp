/*
 * Keeps named styles in an owning collection and builds combined styles from lists of them. A
 * combined style is an ordinary member of the same collection, told apart by its list of sources,
 * which it refers to by plain pointers. Its values are copies, so a later change to a source shows
 * only after Recombine.
 */
#include "cxStyle.h"

#include "Exception.h"
#include "FieldDefs.h"

TcxStyle::TcxStyle(TcxStyleCollection *collection) : m_collection(collection) {}

int TcxStyle::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void TcxStyle::Assign(const TcxStyle &source)
{
    m_font = source.m_font;
    m_color = source.m_color;
    m_textColor = source.m_textColor;
    m_tag = source.m_tag;
    m_name = source.m_name;
    m_assignedValues = source.m_assignedValues;
}

QString TcxStyle::GetDisplayName() const
{
    return m_name.isEmpty() ? QStringLiteral("TcxStyle") : m_name;
}

// The first source supplies every value, assigned or not, as the base. If the second then assigns
// only svColor, the result has the second's colour with the first's font and text colour.
void TcxStyle::CombineFrom(const TcxStyle &source, bool first)
{
    const TcxStyleValues assigned = source.AssignedValues();
    if (first || assigned.contains(TcxStyleValue::svColor))
        m_color = source.m_color;
    if (first || assigned.contains(TcxStyleValue::svFont))
        m_font = source.m_font;
    if (first || assigned.contains(TcxStyleValue::svTextColor))
        m_textColor = source.m_textColor;
}

void TcxStyle::Recombine()
{
    for (int i = 0; i < m_sources.size(); ++i)
        CombineFrom(*m_sources[i], i == 0);
}

void TcxStyle::AddSource(TcxStyle *source)
{
    m_sources.append(source);
    CombineFrom(*source, m_sources.size() == 1);
}

TcxStyle *TcxStyleCollection::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index (%1) out of bounds").arg(index));
    return m_items[size_t(index)].get();
}

TcxStyle *TcxStyleCollection::Add()
{
    m_items.push_back(std::make_unique<TcxStyle>(this));
    return m_items.back().get();
}

void TcxStyleCollection::Clear()
{
    m_items.clear();
}

void TcxStyleCollection::Assign(const TcxStyleCollection &source)
{
    // Clear would otherwise destroy the styles about to be copied.
    if (&source == this)
        return;
    Clear();
    for (const auto &item : source.m_items)
        Add()->Assign(*item);
}

TcxStyle *TcxStyleCollection::FindByName(const QString &name) const
{
    for (const auto &item : m_items)
        if (xp::asciiEqualsIgnoreCase(item->Name(), name))
            return item.get();
    return nullptr;
}

int TcxStyleCollection::IndexOf(const TcxStyle *style) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == style)
            return int(i);
    return -1;
}

TcxStyleRepository::TcxStyleRepository(QObject *owner) : QObject(owner) {}

TcxStyleRepository::~TcxStyleRepository() = default;

TcxStyle *TcxStyleRepository::GetMergedStyle(const QList<TcxStyle *> &styles)
{
    if (styles.isEmpty())
        return nullptr;
    // Lists match by the same pointers in the same order, so A, B and B, A give two styles. Plain
    // styles have no sources and cannot match, as the empty list was turned away above.
    for (int i = m_styles.Count() - 1; i >= 0; --i) {
        TcxStyle *candidate = m_styles.GetItem(i);
        if (candidate->Sources() == styles)
            return candidate;
    }
    TcxStyle *merged = m_styles.Add();
    for (TcxStyle *source : styles)
        merged->AddSource(source);
    return merged;
}

void TcxStyleRepository::loaded()
{
    if (m_onLoaded)
        m_onLoaded(this);
}
