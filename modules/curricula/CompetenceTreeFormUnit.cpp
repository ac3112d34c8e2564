/*
 * Shows competences and their indicators as a tree with check boxes and turns the checked nodes
 * into SQL text for the caller. LoadCompetences chooses the source by TreeMode: 0 reads the
 * reference tables, any other value also takes texts from approved programmes, grouped by
 * discipline. The data of a tree item lives in m_nodes under the item's pointer, so items are made
 * through addNode and removed through clearTree or removeChildren. The memos show the record of
 * the focused node and write back to it through m_target; GetCompetenceQueries reads the records,
 * not the memos. The caller's ids and modes have to be set before LoadCompetences.
 */
#include "CompetenceTreeFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "SqlText.h"
#include "xpUtilUnit.h"
#include "TableEventsCatalogue.h"
#include "VirtualStringTree.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

// The keys of a caller's comma text: its items made of digits only.
QList<int> competenceKeys(const QString &Keys)
{
    QList<int> out;
    for (const QString &key : xp::SafeKeyList(Keys).split(u','))
        out.append(key.toInt());
    return out;
}

// Indexed by the kind of a node: 1 is a category, 2 a discipline, 3 a competence, 4 an indicator.
// Entry 0 is not used for painting, as paintNode skips that kind.
const QColor CompetenceKindColours[] = {QColor(), QColor(192, 192, 192), QColor(176, 176, 176), QColor(204, 255, 221),
                                        QColor(204, 221, 255)};

// The programme's speciality, direction, KT project and level.
const char *const CompetenceReferenceSql =
    "WITH prog AS ( \r\n"
    "  SELECT ed.edu_direct_id, kt.id AS kt_id, ps.ps_id \r\n"
    "  FROM curriculum_course cc \r\n"
    "  JOIN curriculum_detail cd ON cd.id_curr_detail = any(cc.id_curr_details || cc.id_curr_detail) \r\n"
    "  JOIN curriculum cu ON cu.idcurriculum = cd.idcurriculum \r\n"
    "  JOIN qualif_demands q ON q.q_demand_id = cu.q_demand_id \r\n"
    "  JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
    "  LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
    "  LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
    "  LEFT JOIN xp_kt_proekt kt ON kt.q_demand_id = q.q_demand_id \r\n"
    "  WHERE cc.id_curriculum_course = %1:d \r\n"
    ") \r\n"
    "SELECT coalesce(cat.id, 0) AS cat_id, coalesce(cat.title, '-без категории-') AS cat_title, \r\n"
    "  c.compet_code_id IN (%2:s) AS comp_used, c.compet_code_id, c.compet_code, \r\n"
    "  concat_ws(' / ', v1.value, v2.value) AS comp_desc, c.study_result, c.know, c.be_able, c.have, c.experience, \r\n"
    "  i.id AS indicator_id, i.code AS indicator_code, i.name AS indicator_name, i.study_result AS i_result, \r\n"
    "  i.know AS i_know, i.be_able AS i_able, i.have AS i_have, \r\n"
    "  CASE WHEN true %5:s THEN (SELECT count(*) FROM competence_indicators ci \r\n"
    "    WHERE ci.compet_code_id = c.compet_code_id AND ci.id NOT IN (%3:s)) ELSE 0 END AS ind_count \r\n"
    "FROM competence_codes c \r\n"
    "LEFT JOIN competence_category cat ON cat.id = c.category \r\n"
    "LEFT JOIN xp_list_values v1 ON v1.xp_list_values = c.mainfeature AND v1.value_group = 1 \r\n"
    "LEFT JOIN xp_list_values v2 ON v2.xp_list_values = c.domainfeature AND v2.value_group = 2 \r\n"
    "LEFT JOIN competence_indicators i ON c.compet_code_id IN (%2:s) %5:s \r\n"
    "  AND i.compet_code_id = c.compet_code_id AND i.id NOT IN (%3:s) \r\n"
    "WHERE %4:s (c.compet_code_id IN (%2:s) %5:s) \r\n"
    "  OR (c.compet_code_id NOT IN (%2:s) AND ( \r\n"
    "    EXISTS (SELECT 1 FROM competence_codes_meta_courses cm \r\n"
    "      JOIN courses mcc ON mcc.meta_course = cm.meta_course_id \r\n"
    "      LEFT JOIN competence_codes_courses ccs ON ccs.compet_code_id = cm.competence_code_id AND ccs.cid = mcc.cid \r\n"
    "      WHERE cm.competence_code_id = c.compet_code_id \r\n"
    "        AND cm.meta_course_id = (SELECT meta_course FROM courses WHERE cid = %0:d) \r\n"
    "        AND ((mcc.cid = %0:d AND ccs.id IS NOT NULL) OR ccs.id IS NULL)) \r\n"
    "    OR EXISTS (SELECT 1 FROM prog p WHERE (c.codetype = 1 AND p.edu_direct_id = any(c.link_fgos)) \r\n"
    "      OR (c.codetype = 2 AND p.kt_id = any(c.link_fgos)) OR (c.codetype = 3 AND p.ps_id = any(c.link_fgos))))) \r\n"
    "ORDER BY cat.sorting, cat.title, cat.id, c.compet_code, i.code, i.name";

// The competences (mode 0 rows) and indicators (mode 1 rows) not yet in the
// programme, with the texts of an approved programme of the curriculum that
// has them for one of the disciplines.
const char *const CompetenceProgrammeSql =
    "WITH pc AS ( \r\n"
    "  SELECT DISTINCT ON (ccc.compet_code_id) ccc.compet_code_id, ccc.know, ccc.be_able, ccc.have, cd.cid \r\n"
    "  FROM curriculum_course_competences ccc \r\n"
    "  JOIN curriculum_course p ON p.id_curriculum_course = ccc.id_curriculum_course \r\n"
    "  JOIN curriculum_detail cd ON cd.id_curr_detail = any(p.id_curr_details || p.id_curr_detail) \r\n"
    "  WHERE p.status = 2 AND p.id_curriculum_course <> %1:d AND cd.idcurriculum = %0:d AND cd.cid IN (%2:s) \r\n"
    "  ORDER BY ccc.compet_code_id, cd.cid), \r\n"
    "pi AS ( \r\n"
    "  SELECT DISTINCT ON (cci.indic_code_id) cci.indic_code_id AS indicator_id, cci.know, cci.be_able, cci.have, cd.cid \r\n"
    "  FROM curriculum_course_indicators cci \r\n"
    "  JOIN curriculum_course p ON p.id_curriculum_course = cci.id_curriculum_course \r\n"
    "  JOIN curriculum_detail cd ON cd.id_curr_detail = any(p.id_curr_details || p.id_curr_detail) \r\n"
    "  WHERE p.status = 2 AND p.id_curriculum_course <> %1:d AND cd.idcurriculum = %0:d AND cd.cid IN (%2:s) \r\n"
    "  ORDER BY cci.indic_code_id, cd.cid) \r\n"
    "SELECT q.* FROM ( \r\n"
    "  SELECT 0 AS mode, coalesce(cat.id, 0) AS cat_id, coalesce(cat.title, '-без категории-') AS cat_title, \r\n"
    "    cat.sorting AS cat_sorting, c.compet_code AS comp_code, c.compet_code_id AS comp_id, \r\n"
    "    c.compet_code AS code, c.compet_code AS s_code, c.compet_code_id AS id, c.study_result AS title, \r\n"
    "    coalesce(pc.know, c.know) AS know, coalesce(pc.be_able, c.be_able) AS be_able, \r\n"
    "    pc.have AS p_have, c.have, c.experience, coalesce(pc.cid, 0) AS cid, \r\n"
    "    coalesce(mc.code, d.course_index) AS course_code, coalesce(mc.name, d.title) AS course \r\n"
    "  FROM competence_codes c \r\n"
    "  LEFT JOIN competence_category cat ON cat.id = c.category \r\n"
    "  LEFT JOIN pc ON pc.compet_code_id = c.compet_code_id \r\n"
    "  LEFT JOIN courses d ON d.cid = pc.cid \r\n"
    "  LEFT JOIN meta_course mc ON mc.id = d.meta_course \r\n"
    "  WHERE c.compet_code_id NOT IN (%3:s) AND (pc.compet_code_id IS NOT NULL %5:s) \r\n"
    "  UNION ALL \r\n"
    "  SELECT 1, coalesce(cat.id, 0), coalesce(cat.title, '-без категории-'), cat.sorting, c.compet_code, \r\n"
    "    c.compet_code_id, concat(c.compet_code, '/', i.code), i.code, i.id, i.name, \r\n"
    "    coalesce(pi.know, i.know), coalesce(pi.be_able, i.be_able), pi.have, i.have, NULL, coalesce(pi.cid, 0), \r\n"
    "    coalesce(mc.code, d.course_index), coalesce(mc.name, d.title) \r\n"
    "  FROM competence_indicators i \r\n"
    "  JOIN competence_codes c ON c.compet_code_id = i.compet_code_id \r\n"
    "  LEFT JOIN competence_category cat ON cat.id = c.category \r\n"
    "  LEFT JOIN pi ON pi.indicator_id = i.id \r\n"
    "  LEFT JOIN courses d ON d.cid = pi.cid \r\n"
    "  LEFT JOIN meta_course mc ON mc.id = d.meta_course \r\n"
    "  WHERE i.id NOT IN (%4:s) AND (pi.indicator_id IS NOT NULL %5:s) %6:s \r\n"
    ") q \r\n"
    "ORDER BY (q.cid = 0), q.course, q.cat_sorting, q.cat_title, q.cat_id, q.comp_code, q.comp_id, q.mode, q.code";

// A column the query does not return and a NULL both give an empty string, so a caller that must
// tell NULL from an empty text has to ask the field itself, as LoadProgrammeCompetences does for
// p_have.
QString competenceText(TqdmQuery *q, const char *Name)
{
    TField *f = q->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// A missing column and a NULL both give 0. The loaders rely on this: an indicator_id left NULL by
// the LEFT JOIN fails their test for > 0.
qint32 competenceInt(TqdmQuery *q, const char *Name)
{
    TField *f = q->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace

TCompetenceTreeForm::TCompetenceTreeForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TCompetenceTreeForm::buildUi()
{
    setObjectName(QStringLiteral("CompetenceTreeForm"));
    setWindowTitle(QStringLiteral("Компетенции"));
    resize(1000, 640);
    auto *root = new QHBoxLayout(ClientArea());
    auto *left = new QVBoxLayout;
    cbAll = new QCheckBox(QStringLiteral("Все компетенции"), ClientArea());
    cbAll->setObjectName(QStringLiteral("cbAll"));
    left->addWidget(cbAll);
    CompTree = new TVirtualStringTree(ClientArea());
    CompTree->setObjectName(QStringLiteral("CompTree"));
    CompTree->setColumnCount(2);
    CompTree->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Название / Результат освоения / Индикатор достижения")});
    left->addWidget(CompTree, 1);
    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so the call both creates the button and sets the
    // member.
    auto button = [this, buttons](TAdvGlowButton *&b, const char *Name, const QString &Caption) {
        b = new TAdvGlowButton(ClientArea());
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(AddButton, "AddButton", QStringLiteral("Добавить"));
    button(EditButton, "EditButton", QStringLiteral("Изменить"));
    buttons->addStretch(1);
    button(SelectButton, "SelectButton", QStringLiteral("Выбрать"));
    button(CloseButton, "CloseButton", QStringLiteral("Закрыть"));
    // Both stay disabled until updateAddButton and CompTreeFocusChanged have checked the access
    // right, the mode and the focus.
    AddButton->setEnabled(false);
    EditButton->setEnabled(false);
    left->addLayout(buttons);
    root->addLayout(left, 3);
    auto *right = new QVBoxLayout;
    auto memo = [this, right](QLabel *&l, TcxMemo *&m, const char *Name, const QString &Caption) {
        l = new QLabel(Caption, ClientArea());
        m = new TcxMemo(ClientArea());
        m->setObjectName(QString::fromLatin1(Name));
        l->setBuddy(m);
        right->addWidget(l);
        right->addWidget(m, 1);
    };
    memo(lblKnow, edtKnow, "edtKnow", QStringLiteral("Обучающийся должен знать"));
    memo(lblBeAble, edtBeAble, "edtBeAble", QStringLiteral("Обучающийся должен уметь"));
    memo(lblHave, edtHave, "edtHave", QStringLiteral("Обучающийся должен владеть"));
    root->addLayout(right, 2);

    connect(cbAll, &QCheckBox::clicked, this, [this] { Guard(QStringLiteral("cbAllClick"), [this] { cbAllClick(); }); });
    // Only the modal result is set here. The selection is read through GetCompetenceQueries, which
    // needs the tree and its records to be still there.
    connect(SelectButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(AddButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
    connect(EditButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    // The signal also comes when code calls setExpanded, not just on a click, so CompTreeExpanding
    // has to recognise nodes that need no query.
    connect(CompTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) {
        Guard(QStringLiteral("CompTreeExpanding"), [this, n] { CompTreeExpanding(n); });
    });
    connect(CompTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *n) {
        Guard(QStringLiteral("CompTreeFocusChanged"), [this, n] { CompTreeFocusChanged(n); });
    });
    // textChanged is also emitted by setPlainText and clear, so these handlers run while the memos
    // are being filled. CompTreeFocusChanged keeps m_target null during that time.
    connect(edtKnow, &QPlainTextEdit::textChanged, this, [this] { edtKnowChange(); });
    connect(edtBeAble, &QPlainTextEdit::textChanged, this, [this] { edtBeAbleChange(); });
    connect(edtHave, &QPlainTextEdit::textChanged, this, [this] { edtHaveChange(); });
}

void TCompetenceTreeForm::FormCreate()
{
    TxpForm::FormCreate();
    // Any answer other than this exact word, such as an empty one, leaves the user without the Add
    // and Edit buttons.
    FullAccess = AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Компетенции")) == QStringLiteral("Полный");
}

// Uses find, not the index operator, so a null or unknown item gives nullptr and adds no empty
// record to m_nodes.
TCompetenceNodeData *TCompetenceTreeForm::NodeData(QTreeWidgetItem *Node)
{
    const auto it = m_nodes.find(Node);
    return it == m_nodes.end() ? nullptr : &it->second;
}

// Drops items and records together. A record left behind could be taken for that of a later item
// allocated at the same address, and a kept m_target would point to a deleted item.
void TCompetenceTreeForm::clearTree()
{
    m_target = nullptr;
    CompTree->clear();
    m_nodes.clear();
}

void TCompetenceTreeForm::paintNode(QTreeWidgetItem *Node)
{
    const TCompetenceNodeData *d = NodeData(Node);
    if (!d)
        return;
    Node->setText(0, d->code);
    // A category shows its name in the first column, where code holds it, so the second stays
    // empty.
    Node->setText(1, d->kind == 1 ? QString() : d->title);
    if (d->kind > 0 && d->kind < 5)
        for (int c = 0; c < 2; ++c)
            Node->setBackground(c, CompetenceKindColours[d->kind]);
}

// The one place that creates an item with its record. Only selectable competences and indicators
// get a check box; on other nodes the check state role stays unset, which GetCompetenceQueries
// uses to pass over them.
QTreeWidgetItem *TCompetenceTreeForm::addNode(QTreeWidgetItem *Parent, const TCompetenceNodeData &Data)
{
    auto *n = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(CompTree);
    m_nodes[n] = Data;
    if (Data.selectable && (Data.kind == 3 || Data.kind == 4)) {
        n->setFlags(n->flags() | Qt::ItemIsUserCheckable);
        n->setCheckState(0, Qt::Unchecked);
    }
    paintNode(n);
    return n;
}

// Works from the bottom up: the children of a child go first, then its record, then the item.
// m_target is cleared when it points to a removed item, so that the memo handlers do not look it
// up again.
void TCompetenceTreeForm::removeChildren(QTreeWidgetItem *Node)
{
    while (Node->childCount() > 0) {
        QTreeWidgetItem *c = Node->child(0);
        removeChildren(c);
        if (m_target == c)
            m_target = nullptr;
        m_nodes.erase(c);
        delete Node->takeChild(0);
    }
}

void TCompetenceTreeForm::updateAddButton()
{
    AddButton->setVisible(TreeMode == 0);
    // Adding is offered only while all competences are listed. AddButtonClick repeats the cbAll
    // test itself.
    AddButton->setEnabled(FullAccess && cbAll->isChecked() && TreeMode == 0);
}

// Rebuilds the tree from the caller's ids and the state of cbAll. The old nodes go, and with them
// the check marks and memo texts not yet read by GetCompetenceQueries.
void TCompetenceTreeForm::LoadCompetences()
{
    lblHave->setText(ExperienceMode == 1 ? QStringLiteral("Обучающийся должен иметь практический опыт")
                                         : QStringLiteral("Обучающийся должен владеть"));
    QString meta;
    // min and coalesce make the subquery give exactly one value, so a discipline without a meta
    // course, or an unknown one, yields 0.
    dataModule().GetStringFromSQL(
        meta, xp::format(QStringLiteral("select coalesce((select min(meta_course) from courses where cid=%d),0) "), {DisciplineId}));
    MetaCourseId = meta.trimmed().toInt();
    // The callers' comma texts reach SQL only as checked key lists.
    const QList<int> competences = competenceKeys(UsedCompetenceIds);
    const QList<int> indicators = competenceKeys(UsedIndicatorIds);
    if (TreeMode == 0)
        LoadReferenceCompetences(competences, indicators, cbAll->isChecked());
    else
        LoadProgrammeCompetences(competences, indicators, cbAll->isChecked());
    updateAddButton();
    // In mode 0 the texts are reference data and change only through the edit forms. In the other
    // modes the memos are open, and what is typed stays in the node records until
    // GetCompetenceQueries writes it into the SQL.
    for (TcxMemo *m : {edtKnow, edtBeAble, edtHave})
        m->setReadOnly(TreeMode == 0);
}

// Turns flat rows into category, competence and indicator levels. The query sorts by category and
// then by competence code, so rows of one parent are adjacent and a changed id opens a new node.
// Rows (1, 5, 10), (1, 5, 11) and (1, 6, NULL) give category 1 with competence 5 holding
// indicators 10 and 11, and competence 6 beside it.
void TCompetenceTreeForm::LoadReferenceCompetences(const QList<int> &UsedCompetences, const QList<int> &UsedIndicators,
                                                   bool All)
{
    m_loading = true;
    clearTree();
    EditButton->setEnabled(false);
    // The arguments fill places %0 to %5. With All set, %4 puts TRUE OR at the head of the WHERE
    // condition, so each competence passes. In ExperienceMode 1, %5 adds "and false" in three
    // places: no indicators are joined, ind_count is 0, and competences already in use are no
    // longer let in by their own condition.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QString::fromUtf8(CompetenceReferenceSql),
        {DisciplineId, ProgrammeId, IntArrayToCsvOrZero(UsedCompetences), IntArrayToCsvOrZero(UsedIndicators),
         All ? QStringLiteral("TRUE OR ") : QString(),
         ExperienceMode == 1 ? QStringLiteral(" and false ") : QString()}));
    QTreeWidgetItem *category = nullptr;
    QTreeWidgetItem *competence = nullptr;
    qint32 categoryId = -1, competenceId = -1;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 cat = competenceInt(q.get(), "cat_id");
        // The null test opens the first group whatever its id is. Competences without a category
        // have cat_id 0, which is a valid group here.
        if (!category || cat != categoryId) {
            TCompetenceNodeData d;
            d.kind = 1;
            d.id = cat;
            d.code = competenceText(q.get(), "cat_title");
            category = addNode(nullptr, d);
            categoryId = cat;
            // Forces a new competence node, so that no row is hung under one that belongs to the
            // previous category.
            competence = nullptr;
        }
        const qint32 comp = competenceInt(q.get(), "compet_code_id");
        if (!competence || comp != competenceId) {
            TCompetenceNodeData d;
            d.kind = 3;
            d.id = comp;
            d.code = competenceText(q.get(), "compet_code");
            d.study_result = competenceText(q.get(), "study_result");
            d.title = d.study_result;
            d.know = competenceText(q.get(), "know");
            d.be_able = competenceText(q.get(), "be_able");
            d.have = competenceText(q.get(), ExperienceMode == 1 ? "experience" : "have");
            TField *used = q->FindField(QStringLiteral("comp_used"));
            // A competence the programme already has is listed as a parent for its remaining
            // indicators but gets no check box.
            d.selectable = !(used && !used->IsNull() && used->AsBoolean());
            // With no unused indicators left there is nothing to fetch on expansion. Otherwise the
            // node is left for CompTreeExpanding, unless the rows below bring the indicators
            // along.
            d.loaded = competenceInt(q.get(), "ind_count") == 0;
            competence = addNode(category, d);
            competenceId = comp;
            category->setExpanded(true);
        }
        // The query joins indicators only to competences already in use. The others come as a
        // single row with just the count in ind_count and are filled when first expanded.
        if (competenceInt(q.get(), "indicator_id") > 0) {
            TCompetenceNodeData d;
            d.kind = 4;
            d.id = competenceInt(q.get(), "indicator_id");
            d.code = competenceText(q.get(), "indicator_code");
            d.title = competenceText(q.get(), "indicator_name");
            d.study_result = competenceText(q.get(), "i_result");
            d.know = competenceText(q.get(), "i_know");
            d.be_able = competenceText(q.get(), "i_able");
            d.have = competenceText(q.get(), "i_have");
            d.selectable = true;
            addNode(competence, d);
            // Has to be set before setExpanded. The expansion signal calls CompTreeExpanding,
            // which would otherwise remove the indicators just added and query them again.
            NodeData(competence)->loaded = true;
            competence->setExpanded(true);
        } else if (competenceInt(q.get(), "ind_count") > 0 && competence->childCount() == 0) {
            // An empty record as the only child gives the item its expand arrow. CompTreeExpanding
            // swaps it for the real indicators.
            addNode(competence, TCompetenceNodeData{});
        }
    }
    m_loading = false;
}

// Builds two kinds of groups from one result. Rows with texts from an approved programme carry the
// id of its discipline and come first, because the query sorts by cid = 0; they lie flat under the
// discipline. Rows without such a programme have cid 0 and follow under categories.
void TCompetenceTreeForm::LoadProgrammeCompetences(const QList<int> &UsedCompetences, const QList<int> &UsedIndicators,
                                                   bool All)
{
    m_loading = true;
    clearTree();
    EditButton->setEnabled(false);
    // The query leaves out the programme being edited (%1) and ids already used (%3, %4). Where
    // several disciplines offer the same competence, DISTINCT ON keeps the one with the lowest
    // cid: of 4 and 9 the texts of 4 are taken. OR TRUE in %5 adds the rows no programme supplies,
    // and in ExperienceMode 1 %6 removes all indicators.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QString::fromUtf8(CompetenceProgrammeSql),
        {CurriculumId, ProgrammeId, xp::SafeKeyList(DisciplineIds), IntArrayToCsvOrZero(UsedCompetences),
         IntArrayToCsvOrZero(UsedIndicators),
         All ? QStringLiteral("OR TRUE ") : QString(), ExperienceMode == 1 ? QStringLiteral(" and false ") : QString()}));
    QTreeWidgetItem *discipline = nullptr, *category = nullptr, *competence = nullptr;
    qint32 disciplineId = -1, categoryId = -1;
    for (q->First(); !q->Eof(); q->Next()) {
        const bool isIndicator = competenceInt(q.get(), "mode") == 1;
        TCompetenceNodeData d;
        d.kind = isIndicator ? 4 : 3;
        d.id = competenceInt(q.get(), "id");
        d.title = competenceText(q.get(), "title");
        d.study_result = d.title;
        d.know = competenceText(q.get(), "know");
        d.be_able = competenceText(q.get(), "be_able");
        const QString own = competenceText(q.get(), "p_have");
        // A text stored in the programme wins even when it is empty; only NULL falls back to the
        // reference. The query returns p_have apart from have because the fallback depends on the
        // mode: for a competence in ExperienceMode 1 it is experience, otherwise have.
        d.have = !own.isEmpty() || !q->FieldByName(QStringLiteral("p_have"))->IsNull()
                     ? own
                     : competenceText(q.get(), ExperienceMode == 1 && !isIndicator ? "experience" : "have");
        d.selectable = true;
        const qint32 cid = competenceInt(q.get(), "cid");
        // Discipline groups use the code column, which for an indicator is the pair of both codes,
        // such as A-1/A-1.2, since no competence node above it shows the first part.
        if (cid > 0) {
            if (!discipline || cid != disciplineId) {
                TCompetenceNodeData g;
                g.kind = 2;
                g.id = cid;
                g.code = competenceText(q.get(), "course_code");
                g.title = competenceText(q.get(), "course");
                discipline = addNode(nullptr, g);
                disciplineId = cid;
            }
            d.code = competenceText(q.get(), "code");
            addNode(discipline, d);
            discipline->setExpanded(true);
            // The category levels below are only for rows without a discipline.
            continue;
        }
        const qint32 cat = competenceInt(q.get(), "cat_id");
        if (!category || cat != categoryId) {
            TCompetenceNodeData g;
            g.kind = 1;
            g.id = cat;
            g.code = competenceText(q.get(), "cat_title");
            category = addNode(nullptr, g);
            categoryId = cat;
            competence = nullptr;
        }
        if (!isIndicator) {
            d.code = competenceText(q.get(), "code");
            competence = addNode(category, d);
            category->setExpanded(true);
        } else if (competence) {
            d.code = competenceText(q.get(), "s_code");
            addNode(competence, d);
            competence->setExpanded(true);
        }
    }
    m_loading = false;
}

// Fetches the indicators of a competence when it is first expanded. Categories, disciplines and
// competences already loaded return at once, which also covers expansions made by the loaders and
// by AddButtonClick.
void TCompetenceTreeForm::CompTreeExpanding(QTreeWidgetItem *Node)
{
    TCompetenceNodeData *d = NodeData(Node);
    if (!d || d->kind != 3 || d->loaded)
        return;
    // Takes out the placeholder child before the real ones are added.
    removeChildren(Node);
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select id, code,name, study_result,know,be_able,have from competence_indicators where "
                                  "compet_code_id=%d and id not in (%s) order by code,name"),
                   {d->id, xp::SafeKeyList(UsedIndicatorIds)}));
    const qint32 competence = d->id;
    for (q->First(); !q->Eof(); q->Next()) {
        TCompetenceNodeData i;
        i.kind = 4;
        i.id = competenceInt(q.get(), "id");
        i.code = competenceText(q.get(), "code");
        i.title = competenceText(q.get(), "name");
        i.study_result = competenceText(q.get(), "study_result");
        i.know = competenceText(q.get(), "know");
        i.be_able = competenceText(q.get(), "be_able");
        i.have = competenceText(q.get(), "have");
        i.selectable = true;
        addNode(Node, i);
    }
    (void)competence;
    // Set even when the query returned no rows, so it is not sent again. The flag also lets
    // AddButtonClick put a new indicator under this competence.
    NodeData(Node)->loaded = true;
}

// Shows the texts of the newly focused node. A null Node, which Qt passes when nothing is current,
// or an item without a record empties the memos and disables Edit.
void TCompetenceTreeForm::CompTreeFocusChanged(QTreeWidgetItem *Node)
{
    TCompetenceNodeData *d = NodeData(Node);
    // Must come before the memos are filled. setPlainText calls the change handlers at once, and
    // with the old target still set they would write the new node's texts into the record of the
    // node just left.
    m_target = nullptr;
    if (d) {
        edtKnow->setPlainText(d->know);
        edtBeAble->setPlainText(d->be_able);
        edtHave->setPlainText(d->have);
        // Set only after all three memos are filled, so from here on a change in them belongs to
        // this node.
        m_target = Node;
        EditButton->setVisible(TreeMode == 0);
        EditButton->setEnabled(FullAccess && TreeMode == 0);
    } else {
        edtKnow->clear();
        edtBeAble->clear();
        edtHave->clear();
        EditButton->setEnabled(false);
    }
}

// Stores the trimmed text in the record of the focused node, not in the database. With no target
// NodeData gives nullptr and the change is ignored. The two handlers below work the same way.
void TCompetenceTreeForm::edtKnowChange()
{
    if (TCompetenceNodeData *d = NodeData(m_target))
        d->know = edtKnow->toPlainText().trimmed();
}

void TCompetenceTreeForm::edtBeAbleChange()
{
    if (TCompetenceNodeData *d = NodeData(m_target))
        d->be_able = edtBeAble->toPlainText().trimmed();
}

void TCompetenceTreeForm::edtHaveChange()
{
    if (TCompetenceNodeData *d = NodeData(m_target))
        d->have = edtHave->toPlainText().trimmed();
}

void TCompetenceTreeForm::cbAllClick()
{
    LoadCompetences();
    updateAddButton();
}

// Reads the indicator again after its edit form has saved it. Only id and texts are overwritten,
// so kind, selectable and the check mark survive. If the row no longer exists, the node stays as
// it was.
void TCompetenceTreeForm::fillIndicatorNode(QTreeWidgetItem *Node, qint32 Id)
{
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral("select * from competence_indicators where id=%d"), {Id}));
    TCompetenceNodeData *d = NodeData(Node);
    if (!d || q->Eof())
        return;
    d->id = Id;
    d->code = competenceText(q.get(), "code");
    d->title = competenceText(q.get(), "name");
    d->study_result = competenceText(q.get(), "study_result");
    d->know = competenceText(q.get(), "know");
    d->be_able = competenceText(q.get(), "be_able");
    d->have = competenceText(q.get(), "have");
    paintNode(Node);
}

// The same refresh for a competence. The have text comes from experience in ExperienceMode 1, as
// in LoadReferenceCompetences, so a refreshed node matches a freshly loaded one.
void TCompetenceTreeForm::fillCompetenceNode(QTreeWidgetItem *Node, qint32 Id)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select c.*, concat_ws(' / ',v1.value,v2.value) as comp_desc from competence_codes c "
                       "left join xp_list_values v1 on v1.xp_list_values=c.mainfeature and v1.value_group=1 "
                       "left join xp_list_values v2 on v2.xp_list_values=c.domainfeature and v2.value_group=2 where compet_code_id=%d"),
        {Id}));
    TCompetenceNodeData *d = NodeData(Node);
    if (!d || q->Eof())
        return;
    d->id = Id;
    d->code = competenceText(q.get(), "compet_code");
    d->study_result = competenceText(q.get(), "study_result");
    d->title = d->study_result;
    d->know = competenceText(q.get(), "know");
    d->be_able = competenceText(q.get(), "be_able");
    d->have = competenceText(q.get(), ExperienceMode == 1 ? "experience" : "have");
    paintNode(Node);
}

// What is created depends on the focus. On an indicator it is a sibling under the same competence,
// on a loaded competence a child indicator. On a category, on a competence not yet loaded or with
// no focus it is a new competence, as it is throughout ExperienceMode 1.
void TCompetenceTreeForm::AddButtonClick()
{
    if (!cbAll->isChecked())
        return;
    QTreeWidgetItem *focused = CompTree->currentItem();
    TCompetenceNodeData *d = NodeData(focused);
    QTreeWidgetItem *competence = nullptr;
    if (d && d->kind == 4)
        competence = focused->parent();
    else if (d && d->kind == 3 && d->loaded)
        competence = focused;
    if (competence && ExperienceMode != 1) {
        TxpEditFormRef f = CreateEditForm(QStringLiteral("competence_indicators"), QStringLiteral("id"), this, QString(), 0);
        if (!f)
            return;
        // The properties are set before ShowModal, so that the edit form has them while it is
        // open. They carry the parent competence and the course context for the new row.
        f->setProperty("compet_code_id", NodeData(competence)->id);
        f->setProperty("cid", DisciplineId);
        f->setProperty("meta_course", MetaCourseId);
        // Either sign of success is enough: the modal result or the form's Accepted flag. Only
        // when both are missing is nothing added.
        if (f->ShowModal() != mrOk && !f->Accepted)
            return;
        TCompetenceNodeData i;
        i.kind = 4;
        i.selectable = true;
        QTreeWidgetItem *n = addNode(competence, i);
        // The node is filled before it becomes current, because setCurrentItem triggers
        // CompTreeFocusChanged, which copies the record into the memos.
        fillIndicatorNode(n, qint32(f->ID.toInt()));
        competence->setExpanded(true);
        NodeData(competence)->loaded = true;
        CompTree->setCurrentItem(n);
        return;
    }
    TxpEditFormRef f = CreateEditForm(QStringLiteral("competence_codes"), QStringLiteral("compet_code_id"), this, QString(), 0);
    if (!f)
        return;
    // A focused category is handed over as the preset for the new competence.
    if (d && d->kind == 1)
        f->setProperty("category", d->id);
    if (f->ShowModal() != mrOk && !f->Accepted)
        return;
    const qint32 id = qint32(f->ID.toInt());
    QString category;
    // The category is read back from the database, since it may have been changed in the form. An
    // empty value converts to 0, the id that the tree gives to the group without a category.
    dataModule().GetStringFromSQL(category, xp::format(QStringLiteral("select category from competence_codes where compet_code_id=%d"), {id}));
    QTreeWidgetItem *parent = nullptr;
    if (d && d->id == category.toInt()) {
        for (int i = 0; i < CompTree->topLevelItemCount(); ++i) {
            TCompetenceNodeData *t = NodeData(CompTree->topLevelItem(i));
            if (t && t->kind == 1 && t->id == category.toInt())
                parent = CompTree->topLevelItem(i);
        }
    } else {
        parent = focused;
    }
    // With nothing focused, or no category node with that id, there is no parent to add to, so the
    // whole tree is read again.
    if (!parent) {
        LoadCompetences();
        return;
    }
    TCompetenceNodeData c;
    c.kind = 3;
    c.selectable = true;
    // Marked as loaded, so expanding it sends no query and the next Add can put an indicator under
    // it right away.
    c.loaded = true;
    QTreeWidgetItem *n = addNode(parent, c);
    // Filled before setCurrentItem below, so that the memos get the stored texts and not an empty
    // record.
    fillCompetenceNode(n, id);
    parent->setExpanded(true);
    CompTree->setCurrentItem(n);
}

// Opens the edit form that fits the kind of the focused node. Categories, disciplines and
// placeholder nodes are neither 3 nor 4 and are left alone.
void TCompetenceTreeForm::EditButtonClick()
{
    QTreeWidgetItem *focused = CompTree->currentItem();
    TCompetenceNodeData *d = NodeData(focused);
    if (!d)
        return;
    if (d->kind == 4) {
        TxpEditFormRef f = CreateEditForm(QStringLiteral("competence_indicators"), QStringLiteral("id"), this, QString(), d->id);
        if (!f)
            return;
        if (TCompetenceNodeData *p = NodeData(focused->parent()))
            f->setProperty("compet_code_id", p->id);
        f->setProperty("cid", DisciplineId);
        f->setProperty("meta_course", MetaCourseId);
        if (f->ShowModal() == mrOk || f->Accepted)
            fillIndicatorNode(focused, d->id);
    } else if (d->kind == 3) {
        TxpEditFormRef f = CreateEditForm(QStringLiteral("competence_codes"), QStringLiteral("compet_code_id"), this, QString(), d->id);
        if (!f || !(f->ShowModal() == mrOk || f->Accepted))
            return;
        // An edit may have moved the competence. If the category is still that of the parent node,
        // refreshing the texts is enough; if it went from 3 to 5, the node sits in the wrong place
        // and the tree is reloaded. The reload deletes focused and the record behind d, so neither
        // may be used after it.
        QString category;
        dataModule().GetStringFromSQL(category, xp::format(QStringLiteral("select category from competence_codes where compet_code_id=%d"), {d->id}));
        TCompetenceNodeData *p = NodeData(focused->parent());
        if (p && p->kind == 1 && p->id == category.toInt())
            fillCompetenceNode(focused, d->id);
        else
            LoadCompetences();
    }
}

// Builds the result from the checked nodes. In mode 0 both texts are id lists with a leading 0, so
// checked competences 12 and 15 give 0,12,15. In other modes they are SELECTs joined by UNION.
// With nothing checked it returns false and leaves both arguments untouched.
bool TCompetenceTreeForm::GetCompetenceQueries(QString &Competences, QString &Indicators)
{
    // This first SELECT names and types the columns for the rows added by UNION. It also keeps a
    // text valid when only the other one receives rows, at the price of one row whose id is 0.
    const QString head = QStringLiteral("SELECT 0 as cid, 0 as id, ''::text as know, ''::text as be_able, ''::text as have ");
    QString comps = TreeMode == 0 ? QStringLiteral("0") : head;
    QString inds = comps;
    bool any = false;
    // Checking an indicator takes its competence along when that can be chosen.
    if (TreeMode == 0)
        for (auto &[node, d] : m_nodes)
            if (d.kind == 4 && node->checkState(0) == Qt::Checked)
                if (QTreeWidgetItem *p = node->parent(); p && NodeData(p) && NodeData(p)->selectable)
                    p->setCheckState(0, Qt::Checked);
    // Holds the discipline the walk is in. A parent is visited before its children, so a
    // discipline node sets it for the rows below, and a category node puts it back to 0 because
    // its rows belong to no discipline.
    qint32 discipline = 0;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
        const TCompetenceNodeData *d = NodeData(n);
        if (d) {
            if (d->kind == 2)
                discipline = d->id;
            else if (d->kind == 1)
                discipline = 0;
            // isValid tells a node without a check box from an unchecked one.
            const bool checked = n->data(0, Qt::CheckStateRole).isValid() && n->checkState(0) == Qt::Checked;
            if ((d->kind == 3 && d->selectable && checked) || (d->kind == 4 && checked)) {
                QString &text = d->kind == 3 ? comps : inds;
                // Outside mode 0 the texts come from the records, so memo edits are included, and
                // SqlStringLiteral quotes them. Indicator 12 under discipline 4 adds a line like
                // UNION SELECT 4,12, 'a','b','c'.
                if (TreeMode == 0)
                    text += u',' + QString::number(d->id);
                else
                    text += QStringLiteral("\r\n")
                            + xp::format(QStringLiteral("UNION SELECT %d,%d, %s,%s,%s "),
                                         {discipline, d->id, SqlStringLiteral(d->know), SqlStringLiteral(d->be_able),
                                          SqlStringLiteral(d->have)});
                any = true;
            }
        }
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    for (int i = 0; i < CompTree->topLevelItemCount(); ++i)
        walk(CompTree->topLevelItem(i));
    // Reached with only the leading 0 or the head SELECT in both texts, which the caller is not
    // given as a selection.
    if (!any)
        return false;
    Competences = comps;
    Indicators = inds;
    return true;
}
