/*
 * Lists the rating schemas, imports a new one from an XML exchange file and decides which may be
 * deleted. An import has two stages: the file is read into a tree of nodes in memory, then the
 * tree is written to the database inside one transaction, parents before children because a child
 * row stores its parent's key. The data-source names must be loaded into m_sources before a node
 * is read, since they turn an input name into an id. The registration function at the end hands
 * the list, the record form and the deletion rules to the module registry.
 */
#include "RatingSchemaLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleContract.h"
#include "RatingSchemaEditFormUnit.h"
#include "StringList.h"
#include "VarUtils.h"
#include "Variants.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLayout>

#include <cmath>

QString GetXmlAttr(const QDomElement &Element, const QString &Name)
{
    return Element.attribute(Name);
}

bool GetXmlAttrBool(const QDomElement &Element, const QString &Name)
{
    return Element.attribute(Name) == QLatin1String("true");
}

// --- table rules

QString TxpTableEvents_rating_schema::GetKeyField() const
{
    return QStringLiteral("id");
}

// Checks the status first and the entered values second, and each refusal shows its own warning,
// so the caller gets only the yes or no.
bool TxpTableEvents_rating_schema::CanDelete(int Id)
{
    const QVariant status =
        xp::tablesql::Value(QStringLiteral("select coalesce(status,0) from rating_schema where id=") + QString::number(Id));
    // A null status is turned into 0 by the SQL, and a missing row gives an empty value that also
    // counts as 0, so neither is blocked by the status checks.
    const qint64 s = xp::varIsEmptyOrNull(status) ? 0 : xp::varToInt64(status);
    if (s == 4) {
        ShowWarning(QStringLiteral("Нельзя удалить системную схему"));
        return false;
    }
    if (s == 2) {
        ShowWarning(QStringLiteral("Нельзя удалить утвержденную схему"));
        return false;
    }
    // Counts the schema's leaf indicators, those no other row of the same schema names as its
    // id_group, that have at least one value belonging to a person still present in people. Values
    // left on a group, or by a person no longer in that table, do not hold the schema back.
    const QVariant used = xp::tablesql::Value(xp::format(
        QStringLiteral("select count(*) from  personnel_indicators i where schema=%0:d   and not exists(select 1 from "
                       "personnel_indicators where schema=%0:d and id_group=i.id)   and exists(select 1 from "
                       "personnel_rating_values v join people p on p.mid=v.mid where v.indicator=i.id)  "),
        {qint32(Id)}));
    if (!xp::varIsEmptyOrNull(used) && xp::varToInt64(used) > 0) {
        ShowWarning(QStringLiteral("Нельзя удалить схему, по ней введены данные."));
        return false;
    }
    return true;
}

// --- the list

TRatingSchemaLookForm::TRatingSchemaLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("RatingSchema"));
    m_sources = std::make_unique<TStringList>();
    // The button is added before FinishLookCreate, which completes the creation the base
    // constructor was told to defer.
    ImportButton = AddCommandButton("ImportButton", QStringLiteral("Загрузить"), [this] { ImportButtonClick(); },
                                    TCommandPlace::BeforeClose);
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Системы рейтинговой оценки"));
    SetTableName(QStringLiteral("rating_schema"));
    SetKeyField(QStringLiteral("id"));
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Системы рейтинговой оценки");
}

TRatingSchemaLookForm::~TRatingSchemaLookForm()
{
    FormDestroy();
}

void TRatingSchemaLookForm::FormDestroy()
{
    SetTableName(QString());
    TxpLookForm::FormDestroy();
}

// The quoted aliases are the column captions the user sees. A null status reads as 0, "новый", and
// a null stipend as false; a status outside 0 to 4 gets an empty caption because the case has no
// else.
void TRatingSchemaLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("SELECT r.id, r.title as \"Название\", \r\ncase coalesce(status,0)  when 0 then 'новый'  when 1 "
                         "then 'кандидат'  when 2 then 'утверждён'  when 3 then 'архивный'  when 4 then 'системный' "
                         "end  as \"Статус\", coalesce(stipend,false) as \"Стипендия\" FROM rating_schema r \r\nORDER "
                         "BY r.title ");
}

// The base class runs first, because ReadOnly is read right after it to decide whether importing
// is allowed.
void TRatingSchemaLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    ImportButton->setEnabled(!ReadOnly);
}

void TRatingSchemaLookForm::ImportButtonClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Документы XML|*.xml")));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    // A result of 0 means nothing was inserted, so the list is reloaded only after a real import.
    if (ImportFile(file) != 0)
        Refresh();
}

// Reading is finished before the transaction opens, so a file that cannot be parsed throws before
// any row is written. A root without a Content element also counts as no schema and gives 0.
qint32 TRatingSchemaLookForm::ImportFile(const QString &FileName)
{
    TxpDataModule &dm = dataModule();
    m_sources->Clear();
    // Fills the list with source names and their ids as objects; ReadIndicatorNode looks the names
    // up there.
    dm.SetItemsFromSQL(m_sources.get(), QStringLiteral("select id,name from rating_data_sources order by id "), false,
                       false);
    QDomDocument doc;
    const QDomElement root = xp::rating::readSchemaFile(FileName, doc);
    if (root.isNull())
        return 0;
    const QDomElement content = root.firstChildElement(QStringLiteral("Content"));
    if (content.isNull())
        return 0;
    // This root node stands for the schema itself and is never passed to InsertIndicatorNode; only
    // its children become indicator rows.
    TIndicatorNode schema;
    const QDomElement description = root.firstChildElement(QStringLiteral("description"));
    schema.description = description.isNull() ? QString() : description.text();
    schema.title = GetXmlAttr(root, QStringLiteral("title"));
    schema.statusWord = GetXmlAttr(root, QStringLiteral("status"));
    schema.status = xp::rating::statusFromWord(schema.statusWord);
    schema.stipend = GetXmlAttrBool(root, QStringLiteral("stipend"));
    for (QDomNode c = content.firstChild(); !c.isNull(); c = c.nextSibling())
        ReadIndicatorNode(c.toElement(), schema);

    const TxpUserInfo *user = xpApp().GetUserInfo();
    // The schema and its tree arrive whole or not at all.
    TxpTransaction transaction(dm);
    QVariant id;
    // The insert returns the new key in the same statement, so the rows below can refer to it
    // before the commit.
    dm.GetValueFromSQL(id, xp::format(QStringLiteral("insert into rating_schema(title,status,description,stipend,"
                                                     "who_create,when_create) values (%s,%d,%s,%s, %d, now()) "
                                                     "returning id; "),
                                      {SqlStringLiteral(schema.title), schema.status,
                                       SqlStringLiteral(schema.description), BoolToSqlStr(schema.stipend),
                                       qint32(user ? user->Mid : 0)}));
    const qint32 schemaId = qint32(xp::varToInt64(id));
    // Parent 0 marks a top-level node, one that hangs directly from the schema.
    for (const std::unique_ptr<TIndicatorNode> &n : schema.Children)
        InsertIndicatorNode(*n, schemaId, 0);
    transaction.Commit();
    return schemaId;
}

// Appends one node to Parent and then calls itself for the elements inside Content, so the tree in
// memory keeps the nesting and order of the file. Missing attributes fall back to defaults instead
// of stopping the import.
void TRatingSchemaLookForm::ReadIndicatorNode(const QDomElement &Element, TIndicatorNode &Parent)
{
    using namespace xp::rating;
    // Text and comments between the tags turn into null elements in toElement and are dropped
    // here. An element with another tag is dropped below together with everything inside it.
    if (Element.isNull())
        return;
    const QString tag = Element.tagName();
    const bool block = tag == QLatin1String("Block");
    if (!block && tag != QLatin1String("Indicator"))
        return;
    Parent.Children.push_back(std::make_unique<TIndicatorNode>());
    // The reference stays valid while siblings are added later, because the vector holds pointers
    // and the node itself does not move.
    TIndicatorNode &n = *Parent.Children.back();
    n.range_min = xp::varNull();
    n.range_max = xp::varNull();
    n.title = GetXmlAttr(Element, QStringLiteral("title"));
    n.alias = GetXmlAttr(Element, QStringLiteral("alias"));
    n.name_for_report = GetXmlAttr(Element, QStringLiteral("NameForReport"));
    n.top_level = GetXmlAttr(Element, QStringLiteral("top")) == QLatin1String("1");
    n.sorting = intAttr(GetXmlAttr(Element, QStringLiteral("sorting")));
    // The file holds the weight as a fraction and the node holds hundredths: "0.25" becomes 25,
    // and a missing weight is taken as 1.0 and becomes 100.
    n.weight = toHundredths(dotNumber(GetXmlAttr(Element, QStringLiteral("weight")), 1.0));
    n.degree_tree_id = intAttr(GetXmlAttr(Element, QStringLiteral("degree_tree_id")));
    n.degree_tree_id_group = intAttr(GetXmlAttr(Element, QStringLiteral("degree_tree_id_group")));
    if (block) {
        // For a block, calculated is the index of the aggregate word, so "avg" gives 1 and an
        // unknown word gives 0. For an indicator the same field holds a data-source id, or 0 for
        // manual input.
        n.calculated = wordIndex(GetXmlAttr(Element, QStringLiteral("aggregate")), aggregateWords(), 0);
    } else {
        n.value_type = GetXmlAttr(Element, QStringLiteral("type")) == QLatin1String("float") ? 1 : 0;
        n.forgrant = GetXmlAttrBool(Element, QStringLiteral("forgrant"));
        n.lookforgrant = intAttr(GetXmlAttr(Element, QStringLiteral("lookforgrant")));
        if (Element.hasAttribute(QStringLiteral("input"))) {
            const QString input = GetXmlAttr(Element, QStringLiteral("input"));
            if (input != QLatin1String("manual")) {
                const int i = m_sources->IndexOf(input);
                // The second comparison demands the same letter case, whatever IndexOf accepts. A
                // name not found leaves calculated at 0, the same value as manual input.
                if (i >= 0 && m_sources->Strings(i) == input)
                    n.calculated = qint32(xp::varToInt64(m_sources->Objects(i)));
            } else {
                n.auto_copy_period = intAttr(GetXmlAttr(Element, QStringLiteral("fill")));
                n.cumulative = intAttr(GetXmlAttr(Element, QStringLiteral("cumulative"))) != 0;
                // "none" is appended after the four aggregate words and therefore gets index 4; a
                // missing or unknown period gives 0.
                n.period_calculated = wordIndex(GetXmlAttr(Element, QStringLiteral("period")),
                                                aggregateWords() + QStringList{QStringLiteral("none")}, 0);
            }
        }
        if (Element.hasAttribute(QStringLiteral("forgrant")))
            n.forgrant = true;
        // An absent range stays unset; one that is no number reads as 1.
        if (Element.hasAttribute(QStringLiteral("range_from")))
            n.range_min = std::nearbyint(dotNumber(GetXmlAttr(Element, QStringLiteral("range_from")), 1.0));
        if (Element.hasAttribute(QStringLiteral("range_to")))
            n.range_max = std::nearbyint(dotNumber(GetXmlAttr(Element, QStringLiteral("range_to")), 1.0));
    }
    const QDomElement description = Element.firstChildElement(QStringLiteral("description"));
    // Takes only the first child node, normally the text or CDATA section. An empty element has no
    // child and gives an empty text.
    if (!description.isNull())
        n.description = description.firstChild().nodeValue();
    const QDomElement hint = Element.firstChildElement(QStringLiteral("hint"));
    if (!hint.isNull())
        n.hint = hint.firstChild().nodeValue();
    const QDomElement content = Element.firstChildElement(QStringLiteral("Content"));
    // Without a Content element the first child is null, so the loop does not run and the
    // recursion ends.
    for (QDomNode c = content.firstChild(); !c.isNull(); c = c.nextSibling())
        ReadIndicatorNode(c.toElement(), n);
}

// Inserts the node before its children and keeps the returned key in Node.id, because each child
// needs it as its ParentId. It opens no transaction of its own and relies on the one held by
// ImportFile.
void TRatingSchemaLookForm::InsertIndicatorNode(TIndicatorNode &Node, qint32 SchemaId, qint32 ParentId)
{
    QVariant id;
    // The placeholders are numbered by position in the argument list, so a new column needs a
    // matching number and argument. The weight goes back from hundredths to a fraction, 25 to
    // 0.25, and link keeps its initial 0 because the reader does not set it.
    dataModule().GetValueFromSQL(
        id, xp::format(QStringLiteral(
                           "insert into personnel_indicators(schema,id_group,title,alias,name_for_report,weight,"
                           "calculated,sorting,value_type,range_min,range_max, description,hint, link,top_level, "
                           "auto_copy_period, period_calculated, cumulative,forgrant,degree_tree_id,"
                           "degree_tree_id_group)  values (%0:d,%1:d, %2:s,%3:s,%4:s, %5:s, %6:d, %7:d, %8:d, "
                           "%9:s,%10:s, %11:s,%12:s, %13:d, %14:s, %15:d,%16:d, %17:s,%18:s,%19:d, %20:d) returning "
                           "id; "),
                       {SchemaId, ParentId, SqlStringLiteral(Node.title), SqlStringLiteral(Node.alias),
                        SqlStringLiteral(Node.name_for_report), FloatToSqlStr(Node.weight / 100.0), Node.calculated,
                        Node.sorting, Node.value_type, VariantAsSQL(Node.range_min), VariantAsSQL(Node.range_max),
                        SqlStringLiteral(Node.description), SqlStringLiteral(Node.hint), Node.link,
                        BoolToSqlStr(Node.top_level), Node.auto_copy_period, Node.period_calculated,
                        BoolToSqlStr(Node.cumulative), BoolToSqlStr(Node.forgrant), Node.degree_tree_id,
                        Node.degree_tree_id_group}));
    Node.id = qint32(xp::varToInt64(id));
    for (const std::unique_ptr<TIndicatorNode> &c : Node.Children)
        InsertIndicatorNode(*c, SchemaId, Node.id);
}

TRatingSchemaLookForm *CreateRatingSchemaLookForm(QObject *Owner)
{
    return new TRatingSchemaLookForm(Owner);
}

void registerRatingSchemaForms(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TRatingSchemaEditForm>(QStringLiteral("rating_schema"));
    Registry.RegisterTableRules<TxpTableEvents_rating_schema>(QStringLiteral("rating_schema"), QString());
    xp::TFormEntry list;
    list.Create = [](const xp::TFormRequest &r) -> QWidget * {
        TRatingSchemaLookForm *f = CreateRatingSchemaLookForm(r.Owner);
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    // The registry hands over a plain widget, so the cast makes a call with some other form do
    // nothing.
    list.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TRatingSchemaLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("CreateRatingSchemaLookForm"), list);
}
