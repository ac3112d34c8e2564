/*
 * Collects the choices for copying a curriculum and hands them back through public fields, without
 * changing the database. The caller sets SourceId and SourceQDemandId before showing the form;
 * FormShow then passes the latter to SetQualifDemand, as the picker button later does with its own
 * choice. That method refreshes the captions and the list of courses the chosen demand lacks. The
 * distribution switch hides the list and shrinks the window by its height, and the continue button
 * stores the name and closes with mrOk.
 */
#include "xpCopyCurriculumUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <memory>

TxpCopyCurriculum::TxpCopyCurriculum(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The controls have to exist before FinishCreate completes the creation that TDeferredCreate
    // put off.
    buildUi();
    FinishCreate();
}

void TxpCopyCurriculum::buildUi()
{
    setObjectName(QStringLiteral("xpCopyCurriculum"));
    setWindowTitle(QStringLiteral("Копировать учебный план"));
    auto *root = new QVBoxLayout(ClientArea());
    lblMilProfAndQD = new QLabel(QStringLiteral("Военная специальность и рабочий учебный план"), ClientArea());
    root->addWidget(lblMilProfAndQD);
    auto *pick = new QHBoxLayout;
    edtMilProfAndQD = new QLineEdit(ClientArea());
    edtMilProfAndQD->setObjectName(QStringLiteral("edtMilProfAndQD"));
    edtMilProfAndQD->setReadOnly(true);
    lblMilProfAndQD->setBuddy(edtMilProfAndQD);
    edtMilProfAndQDButton = new TAdvGlowButton(ClientArea());
    edtMilProfAndQDButton->setObjectName(QStringLiteral("edtMilProfAndQDButton"));
    edtMilProfAndQDButton->setCaption(QStringLiteral("..."));
    pick->addWidget(edtMilProfAndQD, 1);
    pick->addWidget(edtMilProfAndQDButton);
    root->addLayout(pick);
    lblQualifDemand = new QLabel(ClientArea());
    lblQualifDemand->setObjectName(QStringLiteral("lblQualifDemand"));
    root->addWidget(lblQualifDemand);
    lblCurriculumName = new QLabel(QStringLiteral("Название учебного плана"), ClientArea());
    root->addWidget(lblCurriculumName);
    edtCurriculumName = new QLineEdit(ClientArea());
    edtCurriculumName->setObjectName(QStringLiteral("edtCurriculumName"));
    lblCurriculumName->setBuddy(edtCurriculumName);
    root->addWidget(edtCurriculumName);
    chkDistrib = new QCheckBox(QStringLiteral("Распределение по видам, семестрам и формам контроля"), ClientArea());
    chkDistrib->setObjectName(QStringLiteral("chkDistrib"));
    chkDistrib->setChecked(true);
    root->addWidget(chkDistrib);
    lblCourses = new QLabel(QStringLiteral("Дисциплины исходного учебного плана, отсутствующие в выбранном РУП"), ClientArea());
    lblCourses->setObjectName(QStringLiteral("lblCourses"));
    root->addWidget(lblCourses);
    lstCourses = new QListWidget(ClientArea());
    lstCourses->setObjectName(QStringLiteral("lstCourses"));
    lstCourses->setFixedHeight(160);
    root->addWidget(lstCourses);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnContinue = new TAdvGlowButton(ClientArea());
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnContinue->setCaption(QStringLiteral("Выполнить"));
    btnCancel = new TAdvGlowButton(ClientArea());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setCaption(QStringLiteral("Отмена"));
    btnCancel->setProperty("cancel", true);
    buttons->addWidget(btnContinue);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    // Connected after the checkbox got its initial state, so setChecked(true) above does not run
    // chkDistribChange while the form is still being built.
    connect(edtMilProfAndQDButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("edtMilProfAndQDButtonClick"), [this] { edtMilProfAndQDButtonClick(); }); });
    connect(chkDistrib, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("chkDistribChange"), [this] { chkDistribChange(); }); });
    connect(btnContinue, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnContinueClick"), [this] { btnContinueClick(); }); });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(560, 420);
}

// Puts the answers into their starting state, in step with the checkbox that buildUi ticked. Id 0
// stands for no demand chosen yet and makes the first real id count as a change in
// SetQualifDemand.
void TxpCopyCurriculum::FormCreate()
{
    TxpForm::FormCreate();
    QDemandId = 0;
    MissingIds = QStringLiteral("0");
    CopyDistribution = true;
    CopyName.clear();
    ListHeight = 0;
}

void TxpCopyCurriculum::FormShow()
{
    TxpForm::FormShow();
    // Measured while both widgets are shown; chkDistribChange later takes this height off the
    // window or gives it back.
    ListHeight = lblCourses->height() + lstCourses->height();
    SetQualifDemand(SourceQDemandId);
}

// Makes Id the chosen demand. The header is read again when the id differs from the current one,
// while the missing courses are queried on every call. An unknown id blanks both captions but is
// still stored.
void TxpCopyCurriculum::SetQualifDemand(int Id)
{
    TxpDataModule &dm = dataModule();
    if (Id != QDemandId) {
        std::unique_ptr<TqdmQuery> header = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT q.d_num, q.d_date, m.shortname as mil_prof_name FROM  qualif_demands q JOIN "
                                      "militaryprofession m ON q.mpid = m.mpid WHERE q.q_demand_id= %s "),
                       {QString::number(Id)}));
        if (!header || header->Eof()) {
            lblQualifDemand->clear();
            edtMilProfAndQD->clear();
        } else {
            lblQualifDemand->setText(QStringLiteral("Рабочий учебный план №") + header->FieldByName(u"d_num")->AsString()
                                     + QStringLiteral(" от ") + header->FieldByName(u"d_date")->AsString());
            edtMilProfAndQD->setText(header->FieldByName(u"mil_prof_name")->AsString());
        }
    }
    QDemandId = Id;
    // Finds courses of the source plan that appear neither among the demand's disciplines nor its
    // practices. The IS NOT NULL tests matter: one null inside a NOT IN list would make the
    // condition never true and empty the result. HAVING drops the single row an aggregate returns
    // even without input, so "nothing missing" arrives as Eof.
    std::unique_ptr<TqdmQuery> missing = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("WITH prev_cd AS (SELECT DISTINCT cd.cid FROM curriculum_detail cd WHERE cd.idcurriculum = %0:d "
                       "AND cd.cid NOT IN (SELECT qd.cid FROM q_demand_disciplines qd WHERE qd.q_demand_id = %1:d AND qd.cid "
                       "IS NOT NULL) AND cd.cid NOT IN (SELECT qp.cid FROM q_demand_practice qp WHERE qp.q_demand_id = %1:d "
                       "AND qp.cid IS NOT NULL)) SELECT string_agg(c.cid::text, ',' ORDER BY c.cid) AS cids, "
                       "string_agg(c.title, E'\\r' ORDER BY c.title) AS courses, count(*) AS cnt FROM prev_cd p "
                       "JOIN courses c ON c.cid = p.cid HAVING count(*) > 0"),
        {SourceId, Id}));
    lstCourses->clear();
    if (!missing || missing->Eof()) {
        lstCourses->addItem(QStringLiteral("Расхождения в составе дисциплин отсутствуют"));
        // Key 0 instead of an empty text, the same value FormCreate sets, so the field always
        // holds a list with at least one number.
        MissingIds = QStringLiteral("0");
        return;
    }
    // Titles are joined by a carriage return, so commas inside a title do not split it. They are
    // ordered by title but the ids by cid, so a list position does not identify an id in
    // MissingIds.
    lstCourses->addItems(missing->FieldByName(u"courses")->AsString().split(QLatin1Char('\r')));
    MissingIds = missing->FieldByName(u"cids")->AsString();
}

// Demands with a null state are offered too; the explicit test is needed because null NOT IN (2,
// 3) is not true. The left joins keep demands whose speciality has no education direction or
// level.
QString TxpCopyCurriculum::QualifDemandsSql()
{
    return QStringLiteral(
        "select q.q_demand_id, mp.shortname as \"Воен.специальн.\", q.d_num as \"Рабочий учебный план\", "
        "q.d_date as \"Дата\", e.dir_reg_num as \"ФГОС\", ps.abbreviation as \"Уровень\", "
        "e.name as \"Направление подготовки\" from qualif_demands q join militaryprofession mp on mp.mpid = q.mpid "
        "left join edu_direction e on e.edu_direct_id = mp.edu_direct_id left join preparation_structure ps on "
        "ps.ps_id = e.program_level where q.state is null or q.state not in (2, 3) order by mp.shortname");
}

// The chosen key comes back as text in key. If SelectValues returns false, the current demand and
// its list stay as they are.
void TxpCopyCurriculum::edtMilProfAndQDButtonClick()
{
    QString key;
    if (SelectValues(QualifDemandsSql(), QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), this, QVariant(), key,
                     QString(), QString(), false, false, -1, QString(), QString(), QString(), false, false))
        SetQualifDemand(key.toInt());
}

void TxpCopyCurriculum::chkDistribChange()
{
    const bool on = chkDistrib->isChecked();
    CopyDistribution = on;
    // The list already matches the switch, so the window must not change its height a second time.
    // isHidden() reads the widget's own flag, which also works while the form itself is not
    // visible.
    if (lstCourses->isHidden() == !on)
        return;
    // The height before the layout reacts to the list.
    const int target = height() + (on ? ListHeight : -ListHeight);
    lstCourses->setVisible(on);
    lblCourses->setVisible(on);
    // Let the layouts take the new minimum before the resize.
    ClientArea()->layout()->activate();
    if (layout())
        layout()->activate();
    // With a height of 420 and a ListHeight of 180, switching off gives 240 and switching on again
    // returns to 420. The width is kept.
    resize(width(), target);
}

// The name is read here, not while typing, so CopyName stays empty until the user continues. The
// other answers are already up to date.
void TxpCopyCurriculum::btnContinueClick()
{
    CopyName = edtCurriculumName->text();
    SetModalResult(mrOk);
}
