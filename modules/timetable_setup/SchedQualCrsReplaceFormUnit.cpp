#include "SchedQualCrsReplaceFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// A discipline's comparison keys: combined title, title, alias, meta name
// and meta short name.
const char *const QualCrsKeys =
    "trim(concat_ws(' ', c.title, c.course_index)) as fulltitle, coalesce(c.title, '') as title, "
    "coalesce(c.alias, '') as alias, coalesce(m.name, '') as meta_name, coalesce(m.shortname, '') as meta_short "
    "from courses c left join meta_course m on m.id = c.meta_course ";

// The keys of a comma list, as integers.
QString qualCrsKeyList(const QString &Text)
{
    QStringList keys;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 key = part.trimmed().toLongLong(&ok);
        if (ok)
            keys << QString::number(key);
    }
    return keys.isEmpty() ? QStringLiteral("0") : keys.join(u',');
}

} // namespace

TSchedQualCrsReplaceForm::TSchedQualCrsReplaceForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TSchedQualCrsReplaceForm::~TSchedQualCrsReplaceForm() = default;

void TSchedQualCrsReplaceForm::buildUi()
{
    setObjectName(QStringLiteral("SchedQualCrsReplaceForm"));
    setWindowTitle(QStringLiteral("Замена дисциплин по учебному плану"));
    setMinimumSize(644, 104);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    GroupBox1 = new QGroupBox(QStringLiteral("Учебный план"), ClientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(170);
    auto *header = new QFormLayout(GroupBox1);
    auto edit = [&](const char *Name, const QString &Caption) {
        auto *e = new QLineEdit(GroupBox1);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        header->addRow(Caption, e);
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
    ScrollContents = new QWidget(ScrollBox1);
    auto *rows = new QVBoxLayout(ScrollContents);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addStretch(1);
    ScrollBox1->setWidget(ScrollContents);
    root->addWidget(ScrollBox1, 1);

    Panel1 = new QFrame(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    auto button = [&](const char *Name, const QString &Caption, int Result) {
        auto *b = new QPushButton(Caption, Panel1);
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, Result] { SetModalResult(Result); });
        return b;
    };
    BitBtn2 = button("BitBtn2", QStringLiteral("Подтвердить и продолжить"), 1);
    BitBtn4 = button("BitBtn4", QStringLiteral("Пропустить"), 5);
    BitBtn3 = button("BitBtn3", QStringLiteral("Прервать"), 3);
    root->addWidget(Panel1);
}

qint32 TSchedQualCrsReplaceForm::ComboTag(const TcxComboBox *Combo)
{
    return Combo->property("tag").toInt();
}

void TSchedQualCrsReplaceForm::Prepare()
{
    FillHeader();
    FillRows();
    const int status = StatusBar1 ? StatusBar1->height() : 0;
    resize(width(), GroupBox1->height() + Panel1->height() + status + RowHeight * int(Combos.size()) + 12);
}

void TSchedQualCrsReplaceForm::FillHeader()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select qd.d_num, mp.shortname, concat_ws(' ', td.training_index, td.training_direct), ps.abbreviation "
                       "from qualif_demands qd "
                       "left join militaryprofession mp on mp.mpid = qd.mpid "
                       "left join edu_direction ed on ed.edu_direct_id = mp.edu_direct_id "
                       "left join training_directions td on td.training_direct_id = ed.training_direct_id "
                       "left join preparation_structure ps on ps.ps_id = ed.program_level "
                       "where qd.q_demand_id = %d"),
        {DemandId}));
    if (!q->IsEmpty()) {
        edtDemands->setText(q->Fields()[0]->AsString());
        edtMilitary->setText(q->Fields()[1]->AsString());
        edtCivil->setText(q->Fields()[2]->AsString());
        edtLevel->setText(q->Fields()[3]->AsString());
    }
    edtGroup->setText(GroupName);
}

void TSchedQualCrsReplaceForm::FillRows()
{
    qDeleteAll(ScrollContents->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly));
    Combos.clear();
    auto *rows = static_cast<QVBoxLayout *>(ScrollContents->layout());
    const std::unique_ptr<TqdmQuery> foreign = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select c.cid, ") + QString::fromLatin1(QualCrsKeys) + QStringLiteral("where c.cid in (")
        + qualCrsKeyList(CourseIds) + QStringLiteral(") order by 2"));
    int top = 0;
    for (foreign->First(); !foreign->Eof(); foreign->Next()) {
        QStringList keys;
        for (int i = 1; i <= 5; ++i)
            keys << foreign->Fields()[i]->AsString();
        auto *panel = new QFrame(ScrollContents);
        panel->setFixedHeight(RowHeight);
        panel->move(0, top);
        auto *label = new QLabel(keys.at(0), panel);
        label->adjustSize();
        label->move(4, 4);
        auto *combo = new TcxComboBox(panel);
        combo->setStyle(TComboBoxStyle::csDropDownList);
        combo->setProperty("tag", foreign->Fields()[0]->AsInteger());
        combo->setGeometry(4, label->height() + 8, width() - 32, combo->sizeHint().height());
        Combos.append(combo);
        rows->insertWidget(rows->count() - 1, panel);

        const std::unique_ptr<TqdmQuery> candidates = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select c.cid, %s"
                           "where c.cid in (select d.cid from q_demand_disciplines d where d.q_demand_id = %d) "
                           "or c.cid in (select r.cid from q_demand_req r where r.q_demand_id = %d) "
                           "order by coalesce(nullif(trim(concat_ws(' ', c.title, c.course_index)), '') = nullif(%s, ''), false) desc, "
                           "coalesce(nullif(c.title, '') = nullif(%s, ''), false) desc, "
                           "coalesce(nullif(c.alias, '') = nullif(%s, ''), false) desc, "
                           "coalesce(nullif(m.name, '') = nullif(%s, ''), false) desc, "
                           "coalesce(nullif(m.shortname, '') = nullif(%s, ''), false) desc, fulltitle"),
            {QString::fromLatin1(QualCrsKeys), DemandId, DemandId, SqlStringLiteral(keys.at(0)),
             SqlStringLiteral(keys.at(1)), SqlStringLiteral(keys.at(2)), SqlStringLiteral(keys.at(3)),
             SqlStringLiteral(keys.at(4))}));
        combo->SetEventsLocked(true, false);
        int chosen = -1;
        for (candidates->First(); !candidates->Eof(); candidates->Next()) {
            combo->addItem(candidates->Fields()[1]->AsString(), candidates->Fields()[0]->AsInteger());
            if (chosen >= 0)
                continue;
            // The meta short name orders only.
            for (int i = 0; i < 4; ++i)
                if (!keys.at(i).isEmpty() && candidates->Fields()[i + 1]->AsString() == keys.at(i)) {
                    chosen = combo->count() - 1;
                    break;
                }
        }
        // Qt would choose the first item.
        combo->setCurrentIndex(chosen);
        combo->SetEventsLocked(false, false);
        top += RowHeight;
    }
}

QString TSchedQualCrsReplaceForm::GetReplacementSQL() const
{
    QString sql = xp::format(QStringLiteral("select %d as demand, 0 as old_cid, 0 as new_cid "), {DemandId});
    for (const TcxComboBox *combo : Combos)
        if (combo->currentIndex() >= 0)
            sql += xp::format(QStringLiteral("\r\nunion select %d, %d, %d "),
                              {DemandId, ComboTag(combo), combo->itemData(combo->currentIndex()).toInt()});
    return sql;
}

void TSchedQualCrsReplaceForm::FormShow()
{
    TxpForm::FormShow();
    for (TcxComboBox *combo : Combos)
        combo->resize(qMax(width() - 22, 0), combo->height());
}
