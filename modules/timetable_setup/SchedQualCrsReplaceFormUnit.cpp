#include "SchedQualCrsReplaceFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int RowHeight = 60;

QString field(TBufDataset &ds, const char *name)
{
    TField *f = ds.FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// The foreign keys as integers only.
QString courseKeys(const QString &Csv)
{
    QStringList out;
    for (const QString &part : Csv.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = part.trimmed().toLongLong(&ok);
        if (ok)
            out << QString::number(v);
    }
    return out.isEmpty() ? QStringLiteral("0") : out.join(QLatin1Char(','));
}

// A discipline with its comparison keys.
const char *const CourseKeysSelect =
    "SELECT c.cid, trim(concat_ws(' ', c.title, c.course_index)) AS full_title, coalesce(c.title, '') AS title, "
    "coalesce(c.alias, '') AS alias, coalesce(mc.name, '') AS meta_name, coalesce(mc.shortname, '') AS meta_short "
    "FROM courses c LEFT JOIN meta_course mc ON mc.id = c.meta_course ";

} // namespace

TSchedQualCrsReplaceForm::TSchedQualCrsReplaceForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("SchedQualCrsReplaceForm"));
    setWindowTitle(QStringLiteral("Замена дисциплин по учебному плану"));
    setMinimumSize(644, 104);
    auto *root = new QVBoxLayout(ClientArea());
    GroupBox1 = new QGroupBox(QStringLiteral("Учебный план"), ClientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *form = new QFormLayout(GroupBox1);
    const auto edit = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(GroupBox1);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        form->addRow(caption, e);
        return e;
    };
    edtGroup = edit("edtGroup", QStringLiteral("Учебная группа"));
    edtDemands = edit("edtDemands", QStringLiteral("РУП"));
    edtMilitary = edit("edtMilitary", QStringLiteral("Военная специальность"));
    edtCivil = edit("edtCivil", QStringLiteral("Направление подготовки"));
    edtLevel = edit("edtLevel", QStringLiteral("Уровень подготовки"));
    root->addWidget(GroupBox1);
    ScrollBox1 = new QScrollArea(ClientArea());
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget;
    ScrollBox1->setWidget(m_rows);
    root->addWidget(ScrollBox1, 1);
    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    const auto button = [&](const char *name, const QString &caption, int result) {
        auto *b = new TAdvGlowButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, result] { SetModalResult(result); });
        return b;
    };
    BitBtn2 = button("BitBtn2", QStringLiteral("Подтвердить и продолжить"), 1);
    BitBtn4 = button("BitBtn4", QStringLiteral("Пропустить"), 5);
    BitBtn3 = button("BitBtn3", QStringLiteral("Прервать"), 3);
    root->addWidget(Panel1);
    FinishCreate();
}

TSchedQualCrsReplaceForm::~TSchedQualCrsReplaceForm()
{
    FormDestroy();
}

void TSchedQualCrsReplaceForm::FormCreate()
{
    TxpForm::FormCreate();
    Combos.clear();
}

void TSchedQualCrsReplaceForm::FormDestroy()
{
    Combos.clear();
}

void TSchedQualCrsReplaceForm::FormShow()
{
    TxpForm::FormShow();
    for (QComboBox *c : Combos)
        c->setFixedWidth(std::max(ClientArea()->width() - 22, 100));
}

void TSchedQualCrsReplaceForm::Prepare()
{
    FillHeader();
    FillRows();
    const int status = StatusBar1 ? StatusBar1->sizeHint().height() : 0;
    resize(std::max(width(), 644), GroupBox1->sizeHint().height() + Panel1->sizeHint().height() + status
                                       + RowHeight * int(Combos.size()) + 12);
}

void TSchedQualCrsReplaceForm::FillHeader()
{
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT qd.d_num, mp.shortname, td.training_index, td.training_direct, ps.abbreviation "
                       "FROM qualif_demands qd "
                       "LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid "
                       "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
                       "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id "
                       "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
                       "WHERE qd.q_demand_id = %d"),
        {DemandId}));
    if (!q->Eof()) {
        edtDemands->setText(field(*q, "d_num"));
        edtMilitary->setText(field(*q, "shortname"));
        edtCivil->setText(QStringList{field(*q, "training_index"), field(*q, "training_direct")}.join(QLatin1Char(' ')));
        edtLevel->setText(field(*q, "abbreviation"));
    }
    edtGroup->setText(GroupName);
}

void TSchedQualCrsReplaceForm::FillRows()
{
    for (QComboBox *c : Combos)
        delete c->parentWidget();
    Combos.clear();
    auto *rows = new QVBoxLayout;
    delete m_rows->layout();
    m_rows->setLayout(rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    std::unique_ptr<TqdmQuery> foreign = xpDataModule()->CreateDataSetFromSQL(
        QString::fromLatin1(CourseKeysSelect) + QStringLiteral("WHERE c.cid IN (") + courseKeys(CourseIds)
        + QStringLiteral(") ORDER BY full_title, c.cid"));
    for (foreign->First(); !foreign->Eof(); foreign->Next()) {
        const QString full = field(*foreign, "full_title"), title = field(*foreign, "title"), alias = field(*foreign, "alias"),
                      meta = field(*foreign, "meta_name"), metaShort = field(*foreign, "meta_short");
        auto *panel = new QWidget(m_rows);
        panel->setFixedHeight(RowHeight);
        auto *label = new QLabel(full, panel);
        label->move(4, 4);
        label->adjustSize();
        auto *combo = new QComboBox(panel);
        combo->setEditable(false);
        combo->setProperty("Tag", foreign->FindField(QStringLiteral("cid"))->AsInteger());
        combo->move(4, label->height() + 8);
        combo->setFixedWidth(std::max(width() - 32, 100));
        rows->addWidget(panel);
        Combos.push_back(combo);
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
            QString::fromLatin1(CourseKeysSelect)
                + QStringLiteral("WHERE c.cid IN (SELECT cid FROM q_demand_disciplines WHERE q_demand_id = %0:d "
                                 "UNION SELECT cid FROM q_demand_req WHERE q_demand_id = %0:d) "
                                 "ORDER BY trim(concat_ws(' ', c.title, c.course_index)) = %1:s DESC, "
                                 "coalesce(c.title, '') = %2:s DESC, coalesce(c.alias, '') = %3:s DESC, "
                                 "coalesce(mc.name, '') = %4:s DESC, coalesce(mc.shortname, '') = %5:s DESC, full_title, c.cid"),
            {DemandId, SqlStringLiteral(full), SqlStringLiteral(title), SqlStringLiteral(alias), SqlStringLiteral(meta),
             SqlStringLiteral(metaShort)}));
        const auto same = [](const QString &a, const QString &b) { return !b.isEmpty() && a == b; };
        for (q->First(); !q->Eof(); q->Next()) {
            combo->addItem(field(*q, "full_title"), q->FindField(QStringLiteral("cid"))->AsInteger());
            if (!combo->property("Chosen").toBool()
                && (same(field(*q, "full_title"), full) || same(field(*q, "title"), title) || same(field(*q, "alias"), alias)
                    || same(field(*q, "meta_name"), meta))) {
                combo->setCurrentIndex(combo->count() - 1);
                combo->setProperty("Chosen", true);
            }
        }
        if (!combo->property("Chosen").toBool())
            combo->setCurrentIndex(-1);
    }
    rows->addStretch(1);
}

QString TSchedQualCrsReplaceForm::GetReplacementSQL() const
{
    QString text = xp::format(QStringLiteral("select %d as demand, 0 as old_cid, 0 as new_cid "), {DemandId});
    for (QComboBox *c : Combos)
        if (c->currentIndex() >= 0)
            text += xp::format(QStringLiteral("\r\nunion select %d, %d, %d "),
                               {DemandId, c->property("Tag").toInt(), c->currentData().toInt()});
    return text;
}
