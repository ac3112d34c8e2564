// The learner's rating indicators: one schema's tree of indicators for one
// period with the learner's values, points and places, read only.
#include "xpKadryEditFormUnit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "Field.h"
#include "FileStream.h"
#include "Format.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "VarUtils.h"
#include "xpMessageUnit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <limits>

namespace {

qint32 ratingComboKey(const TcxComboBox *Box)
{
    return Box->currentIndex() < 0 ? 0 : Box->currentData().toInt();
}

qint32 ratingDayOf(const QDate &Date)
{
    return qint32(xp::dateTimeToDays(QDateTime(Date, QTime(0, 0))));
}

QDate ratingDateOf(qint32 Day)
{
    return xp::daysToDateTime(Day).date();
}

// A date field as the system's day number, 0 for none.
double ratingDayField(TField *Field)
{
    return Field->IsNull() ? 0 : xp::dateTimeToDays(Field->AsDateTime());
}

QString ratingText(TField *Field)
{
    return Field->IsNull() ? QString() : Field->AsString();
}

} // namespace

void TxpKadryEditForm::buildRatingPage()
{
    auto *outer = new QVBoxLayout(RatingPage);
    auto *top = new QHBoxLayout;
    const auto combo = [&](const char *Name, const char *Caption) {
        top->addWidget(new QLabel(QString::fromUtf8(Caption), RatingPage));
        auto *c = new TcxComboBox(RatingPage);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        top->addWidget(c, 1);
        return c;
    };
    cbRatingYear = combo("cbRatingYear", "Уч. год");
    cbRatingSchema = combo("cbRatingSchema", "Схема");
    cbRatingPeriod = combo("cbRatingPeriod", "Период");
    top->addWidget(new QLabel(QStringLiteral("Сумма баллов:"), RatingPage));
    RatingItog = new QLabel(QStringLiteral("0.000"), RatingPage);
    RatingItog->setObjectName(QStringLiteral("RatingItog"));
    top->addWidget(RatingItog);
    top->addWidget(new QLabel(QStringLiteral("Позиция:"), RatingPage));
    RatingPlace = new QLabel(QStringLiteral("0"), RatingPage);
    RatingPlace->setObjectName(QStringLiteral("RatingPlace"));
    top->addWidget(RatingPlace);
    outer->addLayout(top);

    auto *body = new QHBoxLayout;
    RatingTree = new TVirtualStringTree(RatingPage);
    RatingTree->setObjectName(QStringLiteral("RatingTree"));
    RatingTree->setColumnCount(5);
    RatingTree->setHeaderLabels({QStringLiteral("Показатель"), QStringLiteral("Значение"), QStringLiteral("Вес"),
                                 QStringLiteral("Баллы"), QStringLiteral("Место")});
    RatingTree->setSortingEnabled(false);
    RatingTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(RatingTree, 3);

    auto *details = new QVBoxLayout;
    auto *form = new QFormLayout;
    const auto box = [&](const char *Name, const char *Caption) {
        auto *e = new QLineEdit(RatingPage);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        form->addRow(QString::fromUtf8(Caption), e);
        return e;
    };
    IndConfName = box("IndConfName", "Название");
    IndConfDoc = box("IndConfDoc", "Номер документа (при наличии)");
    IndConfGrif = box("IndConfGrif", "Гриф (при наличии)");
    IndConfDate = box("IndConfDate", "Дата");
    IndConfTerm = box("IndConfTerm", "Срок действия (при наличии)");
    IndConfResult = box("IndConfResult", "Результат");
    IndConfInfo = box("IndConfInfo", "Дополнительная информация");
    auto *fileRow = new QHBoxLayout;
    IndConfFile = new QLineEdit(RatingPage);
    IndConfFile->setObjectName(QStringLiteral("IndConfFile"));
    IndConfFile->setReadOnly(true);
    SpeedButton1 = new TAdvGlowButton(RatingPage);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setAutoDefault(false);
    fileRow->addWidget(IndConfFile, 1);
    fileRow->addWidget(SpeedButton1);
    form->addRow(QStringLiteral("Файл (ссылка)"), fileRow);
    details->addLayout(form);
    auto *descGroup = new QGroupBox(QStringLiteral("Описание показателя"), RatingPage);
    auto *descLayout = new QVBoxLayout(descGroup);
    IndicatorDesc = new QPlainTextEdit(descGroup);
    IndicatorDesc->setObjectName(QStringLiteral("IndicatorDesc"));
    IndicatorDesc->setReadOnly(true);
    descLayout->addWidget(IndicatorDesc);
    details->addWidget(descGroup, 1);
    body->addLayout(details, 2);
    outer->addLayout(body, 1);

    connect(cbRatingSchema, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbRatingSchemaChange"), [this] { cbRatingSchemaChange(); }); });
    connect(cbRatingYear, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbRatingYearChange"), [this] { cbRatingYearChange(); }); });
    connect(cbRatingPeriod, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbRatingPeriodChange"), [this] { cbRatingPeriodChange(); }); });
    connect(RatingTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Item) {
        Guard(QStringLiteral("RatingTreeFocusChanged"), [this, Item] { RatingTreeFocusChanged(Item); });
    });
    connect(SpeedButton1, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SpeedButton1Click"), [this] { SpeedButton1Click(); }); });
}

void TxpKadryEditForm::clearRatingDetails()
{
    for (QLineEdit *e : {IndConfName, IndConfDoc, IndConfGrif, IndConfResult, IndConfInfo, IndConfFile, IndConfDate,
                         IndConfTerm})
        e->clear();
    IndicatorDesc->clear();
}

void TxpKadryEditForm::FillRatingSchemas()
{
    cbRatingSchema->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select id,title from rating_schema s where exists (select 1 from personnel_indicators i  join "
                       "personnel_rating_values v on v.indicator=i.id and v.mid=%d and v.value<>0 where i.schema=s.id "
                       ") order by 2 "),
        {PersonId}));
    for (q->First(); !q->Eof(); q->Next())
        cbRatingSchema->addItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
    cbRatingSchema->setCurrentIndex(-1);
    cbRatingYear->clear();
    cbRatingPeriod->clear();
    LoadRatingTree(0, 0);
}

void TxpKadryEditForm::cbRatingSchemaChange()
{
    FillRatingYears(ratingComboKey(cbRatingSchema));
}

void TxpKadryEditForm::FillRatingYears(qint32 Schema)
{
    cbRatingYear->clear();
    // The periods belong to the year chosen before.
    cbRatingPeriod->clear();
    LoadRatingTree(0, 0);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select sy.xp_key,sy.name from school_year sy where sy.main is null and sy.xp_key in (select "
                       "school_year from group_history gh join groupuser_transfer t on t.cid=-1 and t.group_to=gh.gid "
                       "and t.mid=%0:d)  and exists( select 1 from rating_schema s   join personnel_indicators i on "
                       "i.schema=s.id   join personnel_rating_values v on v.indicator=i.id and v.mid=%0:d where "
                       "s.id=%1:d and  sy.xp_key=any(s.school_year) and v.periodend between sy.begdate and sy.enddate "
                       ") order by sy.begdate desc "),
        {PersonId, Schema}));
    for (q->First(); !q->Eof(); q->Next())
        cbRatingYear->addItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
    cbRatingYear->setCurrentIndex(-1);
}

void TxpKadryEditForm::cbRatingYearChange()
{
    FillRatingPeriodList(ratingComboKey(cbRatingSchema), ratingComboKey(cbRatingYear));
}

void TxpKadryEditForm::FillRatingPeriodList(qint32 Schema, qint32 Year)
{
    cbRatingPeriod->clear();
    LoadRatingTree(0, 0);
    const std::unique_ptr<TqdmQuery> y = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select begdate,enddate from school_year where xp_key=%d"), {Year}));
    if (y->Eof() || y->Fields()[0]->IsNull() || y->Fields()[1]->IsNull())
        return;
    const QDate begin = y->Fields()[0]->AsDateTime().date();
    const QDate end = y->Fields()[1]->AsDateTime().date();
    QDate month(begin.year(), begin.month(), 1);
    if (month < begin)
        month = month.addMonths(1);
    for (; month < end; month = month.addMonths(1)) {
        QVariant count;
        dataModule().GetValueFromSQL(
            count, xp::format(QStringLiteral("select count(*) from personnel_indicators i  join personnel_rating_values "
                                             "v on v.indicator=i.id and v.mid=%1:d and v.periodend=%2:s and "
                                             "v.value<>0 where i.schema=%0:d "),
                              {Schema, PersonId, SqlDateLiteral(month)}));
        if (VarToIntDef(count, 0) != 0)
            cbRatingPeriod->addItem(
                xp::format(QStringLiteral("%s %d"), {MonthNameCase(month.month(), true, 0), month.year()}),
                ratingDayOf(month));
    }
    const std::unique_ptr<TqdmQuery> t = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select term_end as d, t.title from vw_terms t  where t.year=%0:d  and exists (select 1 from "
                       "personnel_indicators i  join personnel_rating_values v on v.indicator=i.id and v.mid=%2:d  "
                       "and v.value<>0 where i.schema=%1:d and v.periodend=t.term_end ) order by 1 "),
        {Year, Schema, PersonId}));
    int from = 0;
    for (t->First(); !t->Eof(); t->Next()) {
        const qint32 termEnd = ratingDayOf(t->Fields()[0]->AsDateTime().date());
        int at = cbRatingPeriod->count();
        for (int i = from; i < cbRatingPeriod->count(); ++i) {
            const qint32 key = cbRatingPeriod->itemData(i).toInt();
            if (key > 0 && key > termEnd) {
                at = i;
                break;
            }
        }
        cbRatingPeriod->insertItem(at, t->Fields()[1]->AsString(), -termEnd);
        from = at + 1;
    }
    cbRatingPeriod->setCurrentIndex(-1);
}

void TxpKadryEditForm::cbRatingPeriodChange()
{
    LoadRatingTree(ratingComboKey(cbRatingSchema), ratingComboKey(cbRatingPeriod));
}

TxpKadryEditForm::TRatingNode *TxpKadryEditForm::RatingNodeOf(QTreeWidgetItem *Item) const
{
    if (!Item)
        return nullptr;
    const qsizetype i = Item->data(0, Qt::UserRole).toLongLong();
    return i >= 0 && i < qsizetype(m_ratingNodes.size()) && m_ratingNodes[size_t(i)]->Item == Item
               ? m_ratingNodes[size_t(i)].get()
               : nullptr;
}

void TxpKadryEditForm::RatingTreeFreeNode()
{
    m_ratingNodes.clear();
}

TxpKadryEditForm::TRatingNode *TxpKadryEditForm::FindIndicatorNode(qint32 Id, TRatingNode *Last) const
{
    if (Last && Last->Id == Id)
        return Last;
    std::function<TRatingNode *(QTreeWidgetItem *)> search = [&](QTreeWidgetItem *Item) -> TRatingNode * {
        for (int i = 0; i < Item->childCount(); ++i) {
            QTreeWidgetItem *c = Item->child(i);
            TRatingNode *n = RatingNodeOf(c);
            if (n && n->Id == Id)
                return n;
            if (TRatingNode *found = search(c))
                return found;
        }
        return nullptr;
    };
    return search(RatingTree->invisibleRootItem());
}

void TxpKadryEditForm::LoadRatingTree(qint32 Schema, qint32 Period, const QList<qint32> &Expand)
{
    RatingTree->clear();
    RatingTreeFreeNode();
    clearRatingDetails();
    RatingItog->setText(QStringLiteral("0.000"));
    RatingPlace->setText(QStringLiteral("0"));
    if (Schema == 0 || Period == 0)
        return;
    const int type = Period > 0 ? 1 : 2;
    const QString end = SqlDateLiteral(ratingDateOf(Period > 0 ? Period : -Period));

    const std::unique_ptr<TqdmQuery> total = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select v.points,  (select count(*) from personnel_rating_values v2 where v2.indicator=-%1:d "
                       "and v2.period_type=%2:d and v2.periodend=%3:s and v2.points>v.points)+1 as place from "
                       "personnel_rating_values v where indicator=-%1:d and mid=%0:d and period_type=%2:d and "
                       "periodend=%3:s "),
        {PersonId, Schema, type, end}));
    if (!total->Eof()) {
        RatingItog->setText(xp::format(QStringLiteral("%.3f"), {total->Fields()[0]->AsFloat()}));
        RatingPlace->setText(QString::number(total->Fields()[1]->AsInteger()));
    }

    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "select i.id,i.id_group,i.title,i.alias,i.weight,i.hint,i.description,v.points,v.value,i.value_type,"
            "i.calculated,  v.id as idvalue, v.title as confname,v.document_number, v.document_date, "
            "v.document_date_to, v.achievement_result, v.info, v.classification_mark, v.link_type, v.link, forgrant, "
            "rs.stipend,  (select count(*) from personnel_rating_values v2 where v2.indicator=i.id and "
            "v2.period_type=%2:d and v2.periodend=%3:s and v2.value*i.weight>v.value*i.weight)+1 as place from  "
            "personnel_indicators i  JOIN rating_schema rs ON rs.id = i.\"schema\" \r\n left join  "
            "personnel_rating_values v on v.indicator=i.id and v.mid=%0:d and v.period_type=%2:d and "
            "v.periodend=%3:s where schema=%1:d order by id_group,sorting,title "),
        {PersonId, Schema, type, end}));
    const auto field = [&](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
    for (q->First(); !q->Eof(); q->Next()) {
        auto n = std::make_unique<TRatingNode>();
        n->Id = field("id")->AsInteger();
        n->GroupId = VarToIntDef(field("id_group")->AsVariant(), 0);
        n->Title = ratingText(field("title"));
        n->Alias = ratingText(field("alias"));
        n->Weight = field("weight")->AsFloat();
        n->Hint = ratingText(field("hint"));
        n->Description = ratingText(field("description"));
        n->Points = field("points")->AsFloat();
        n->Value = field("value")->AsFloat();
        n->ValueType = VarToIntDef(field("value_type")->AsVariant(), 0);
        n->Calculation = VarToIntDef(field("calculated")->AsVariant(), 0);
        n->ValueId = VarToIntDef(field("idvalue")->AsVariant(), 0);
        n->DocumentName = ratingText(field("confname"));
        n->DocumentNumber = ratingText(field("document_number"));
        n->DocumentDate = ratingDayField(field("document_date"));
        n->ValidUntil = ratingDayField(field("document_date_to"));
        n->Result = ratingText(field("achievement_result"));
        n->Information = ratingText(field("info"));
        n->ClassificationMark = ratingText(field("classification_mark"));
        n->LinkType = VarToIntDef(field("link_type")->AsVariant(), 0);
        n->Link = ratingText(field("link"));
        n->ForGrant = field("forgrant")->AsBoolean();
        n->Stipend = field("stipend")->AsBoolean();
        n->Place = VarToIntDef(field("place")->AsVariant(), 0);
        n->HasDocument = !n->DocumentName.isEmpty() || !n->DocumentNumber.isEmpty() || !n->Result.isEmpty();
        n->Item = new QTreeWidgetItem(RatingTree);
        n->Item->setData(0, Qt::UserRole, qlonglong(m_ratingNodes.size()));
        m_ratingNodes.push_back(std::move(n));
    }

    // Nesting in query order. A group that is the node itself or one of its
    // descendants would take the node out of the tree: it stays where it is.
    TRatingNode *last = nullptr;
    for (const auto &n : m_ratingNodes) {
        if (n->GroupId == 0)
            continue;
        TRatingNode *group = FindIndicatorNode(n->GroupId, last);
        if (!group)
            continue;
        last = group;
        bool inside = false;
        for (QTreeWidgetItem *a = group->Item; a; a = a->parent())
            if (a == n->Item)
                inside = true;
        if (inside)
            continue;
        QTreeWidgetItem *from = n->Item->parent() ? n->Item->parent() : RatingTree->invisibleRootItem();
        from->takeChild(from->indexOfChild(n->Item));
        group->Item->addChild(n->Item);
    }
    for (const auto &n : m_ratingNodes)
        if (n->Item->parent() && Expand.contains(n->Id))
            for (QTreeWidgetItem *a = n->Item->parent(); a; a = a->parent())
                a->setExpanded(true);
    for (int i = 0; i < RatingTree->topLevelItemCount(); ++i)
        AggregateIndicator(RatingNodeOf(RatingTree->topLevelItem(i)));
    for (int pass = 0; pass < 4; ++pass) {
        // One level a pass: the flags as they stood before it.
        std::vector<TRatingNode *> raised;
        for (const auto &n : m_ratingNodes)
            if (n->ForGrant && n->Item->parent())
                raised.push_back(RatingNodeOf(n->Item->parent()));
        for (TRatingNode *p : raised)
            if (p) {
                p->ForGrant = true;
                p->Stipend = true;
            }
    }
    for (const auto &n : m_ratingNodes)
        for (int c = 0; c < 5; ++c) {
            n->Item->setText(c, RatingTreeGetText(n.get(), c));
            const QColor colour = RatingTreeBeforeCellPaint(n.get(), c);
            if (colour.isValid())
                n->Item->setBackground(c, colour);
        }
}

void TxpKadryEditForm::AggregateIndicator(TRatingNode *Node)
{
    if (!Node || Node->Item->childCount() == 0)
        return;
    const int count = Node->Item->childCount();
    double sum = 0, high = -std::numeric_limits<double>::infinity(), low = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        TRatingNode *c = RatingNodeOf(Node->Item->child(i));
        AggregateIndicator(c);
        const double p = c ? c->Points : 0;
        sum += p;
        high = std::max(high, p);
        low = std::min(low, p);
    }
    switch (Node->Calculation) {
    case 0: Node->Value = sum; break;
    case 1: Node->Value = sum / count; break;
    case 2: Node->Value = high; break;
    case 3: Node->Value = low; break;
    default: Node->Value = 0; break;
    }
    Node->Points = Node->Value * Node->Weight;
}

QString TxpKadryEditForm::RatingTreeGetText(const TRatingNode *Node, int Column) const
{
    switch (Column) {
    case 0: return Node->Title;
    case 1:
        if (Node->ValueType == 0)
            return QString::number(qRound64(Node->Value));
        if (Node->ValueType == 1)
            return xp::format(QStringLiteral("%.2f"), {Node->Value});
        return QString();
    case 2: return xp::format(QStringLiteral("%.2f"), {Node->Weight});
    case 3: return xp::format(QStringLiteral("%.2f"), {Node->Points});
    case 4: return Node->Item && Node->Item->childCount() > 0 ? QString() : QString::number(Node->Place);
    default: return QString();
    }
}

QColor TxpKadryEditForm::RatingTreeBeforeCellPaint(const TRatingNode *Node, int Column) const
{
    if ((Column == 0 && Node->HasDocument) || (Column == 1 && Node->Value != 0))
        return Node->Stipend && Node->ForGrant ? QColor(221, 221, 255) : QColor(208, 255, 208);
    if (!Node->Item || Node->Item->childCount() == 0)
        return QColor(255, 255, 255);
    int level = 0;
    for (QTreeWidgetItem *a = Node->Item->parent(); a; a = a->parent())
        ++level;
    static const int greys[] = {128, 160, 192, 208, 240};
    return level < 5 ? QColor(greys[level], greys[level], greys[level]) : QColor();
}

void TxpKadryEditForm::RatingTreeFocusChanged(QTreeWidgetItem *Item)
{
    const TRatingNode *n = RatingNodeOf(Item);
    if (!n) {
        clearRatingDetails();
        return;
    }
    IndicatorDesc->setPlainText(n->Description);
    IndConfName->setText(n->DocumentName);
    IndConfDoc->setText(n->DocumentNumber);
    IndConfGrif->setText(n->ClassificationMark);
    IndConfResult->setText(n->Result);
    IndConfInfo->setText(n->Information);
    IndConfFile->setText(n->Link);
    IndConfDate->setText(n->DocumentDate > 100 ? xp::dateToStr(n->DocumentDate) : QString());
    IndConfTerm->setText(n->ValidUntil > 100 ? xp::dateToStr(n->ValidUntil) : QString());
}

void TxpKadryEditForm::SpeedButton1Click()
{
    const TRatingNode *n = RatingNodeOf(RatingTree->currentItem());
    if (!n || n->Item->childCount() > 0 || n->Link.isEmpty())
        return;
    if (n->ValueType == 1) {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(n->Link);
        const QString target = IndicatorSaveDlg ? IndicatorSaveDlg(dialog) : xp::runFileDialog(dialog);
        if (target.isEmpty())
            return;
        TFileStream stream(target, TFileStream::Mode::Create);
        dataModule().qdmConnection()->DownloadFileDB(
            xp::format(QStringLiteral("personnel_rating_values\\%d\\%s"), {n->ValueId, n->Link}), stream);
    } else if (n->ValueType == 2) {
        // The link is typed by whoever enters the values: only a web address
        // is handed on, never a program or a local file.
        const QUrl url(n->Link, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            ShowWarning(QStringLiteral("Ссылка не открыта: открываются только адреса http и https."));
            return;
        }
        xp::openDocument(n->Link);
    }
}
