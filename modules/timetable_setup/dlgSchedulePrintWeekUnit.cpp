/*
 * Asks for the options of the week print in a modal dialog and hands them back through reference
 * parameters. ExecuteSchedulePrintWeekDialog resets the dialog, loads the remembered signers from
 * the registry, runs it and, once accepted, copies the checked blocks out and stores them again.
 * The two signature blocks are built and handled alike. Toggling a block's check box empties its
 * texts, so code that fills a block has to set the check box first.
 */
#include "dlgSchedulePrintWeekUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "Registry.h"
#include "qdmButtonEdit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// LoadSigners and SaveSigners share this key and the value names under it, so a name changed in
// one has to change in the other.
const char *const SignersKey = "\\Software\\xpLumera\\";

// The dialog of the running call.
TdlgSchedulePrintWeek *dlgSchedulePrintWeek = nullptr;

// The post memo holds at most 255 characters.
void weekDialogLimitMemo(QPlainTextEdit *Memo)
{
    // Setting the cut text raises textChanged again, but the second pass finds 255 characters and
    // stops. A pasted text of 300 characters thus loses its last 45. Shorter texts are not set
    // again, as that would reset the cursor and the undo history on each keystroke.
    QObject::connect(Memo, &QPlainTextEdit::textChanged, Memo, [Memo] {
        const QString text = Memo->toPlainText();
        if (text.size() > 255)
            Memo->setPlainText(text.left(255));
    });
}

} // namespace

TdlgSchedulePrintWeek::TdlgSchedulePrintWeek(QWidget *Owner) : QDialog(Owner)
{
    buildUi();
}

TdlgSchedulePrintWeek::~TdlgSchedulePrintWeek() = default;

// Creates the widgets, then connects them, and calls applyEnabled last because it reads both check
// boxes and touches every field of the blocks.
void TdlgSchedulePrintWeek::buildUi()
{
    setWindowTitle(QStringLiteral("Печать расписания на неделю"));
    auto *root = new QVBoxLayout(this);

    auto *top = new QFormLayout;
    cbMode = new QComboBox(this);
    // The position in this list is the result of ExecuteSchedulePrintWeekDialog, so reordering the
    // entries changes what callers receive.
    cbMode->addItems({QStringLiteral("Расписание на неделю с преподавателем."), QStringLiteral("Расписание на неделю.")});
    cbMode->setCurrentIndex(0);
    top->addRow(QStringLiteral("Шаблон:"), cbMode);
    cbFormat = new QComboBox(this);
    // The position is handed out as FormatIndex: A4 is 0, A3 is 1, A2 is 2.
    cbFormat->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A2")});
    cbFormat->setCurrentIndex(0);
    top->addRow(QStringLiteral("Формат:"), cbFormat);
    root->addLayout(top);

    gbSign = new QGroupBox(QStringLiteral("Подписать отчет"), this);
    auto *signs = new QVBoxLayout(gbSign);
    // Takes the member pointers by reference and fills them in, so one piece of code builds both
    // blocks.
    auto block = [&](const QString &Caption, QCheckBox *&Check, TqdmButtonEdit *&Name, QLineEdit *&Rank,
                     QPlainTextEdit *&Post, QDateEdit *&Date) {
        Check = new QCheckBox(Caption, gbSign);
        signs->addWidget(Check);
        auto *form = new QFormLayout;
        Name = new TqdmButtonEdit(gbSign);
        // The name cannot be typed; it comes from the people picker or from the registry.
        Name->setReadOnly(true);
        form->addRow(QStringLiteral("ФИО"), Name);
        Rank = new QLineEdit(gbSign);
        form->addRow(QStringLiteral("Звание"), Rank);
        Post = new QPlainTextEdit(gbSign);
        Post->setMaximumHeight(48);
        weekDialogLimitMemo(Post);
        form->addRow(QStringLiteral("Должность"), Post);
        // Starts at today's date in each new dialog; the dates are not among the stored values.
        Date = new QDateEdit(xp::today(), gbSign);
        Date->setCalendarPopup(true);
        form->addRow(QStringLiteral("Дата"), Date);
        signs->addLayout(form);
    };
    block(QStringLiteral("Составил расписание"), cbAuthor, ListAuthor, RankAuthor, AuthorPos, edtMakeDate);
    block(QStringLiteral("Утверждаю"), cbSignee, ListSignee, RankSignee, SigneePos, edtSignDate);
    root->addWidget(gbSign);

    // The group selection stays hidden: the print takes all groups.
    cbGroups = new QCheckBox(QStringLiteral("Выбрать группы"), this);
    cbGroups->setVisible(false);
    root->addWidget(cbGroups);
    clbGroups = new QTreeWidget(this);
    clbGroups->setColumnCount(6);
    clbGroups->setHeaderLabel(QStringLiteral("Группы для печати"));
    clbGroups->setVisible(false);
    root->addWidget(clbGroups);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPrint = new QPushButton(QStringLiteral("Печать"), this);
    btnPrint->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setProperty("cancel", true);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    connect(cbAuthor, &QCheckBox::toggled, this, [this] { cbAuthorChange(); });
    connect(cbSignee, &QCheckBox::toggled, this, [this] { cbSigneeChange(); });
    connect(cbMode, &QComboBox::currentIndexChanged, this, [this] { cbModeChange(); });
    ListAuthor->setOnButtonClick([this](QObject *) { ListAuthorButtonClick(); });
    ListSignee->setOnButtonClick([this](QObject *) { ListSigneeButtonClick(); });
    connect(btnPrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    applyEnabled();
}

// Derives the state from the check boxes alone, so it can be repeated at will once buildUi has
// created the fields.
void TdlgSchedulePrintWeek::applyEnabled()
{
    for (auto [check, name, rank, post, date] :
         {std::tuple{cbAuthor, ListAuthor, RankAuthor, AuthorPos, edtMakeDate},
          std::tuple{cbSignee, ListSignee, RankSignee, SigneePos, edtSignDate}}) {
        const bool on = check->isChecked();
        name->setEnabled(on);
        rank->setEnabled(on);
        post->setEnabled(on);
        date->setEnabled(on);
    }
}

// Runs when the box is checked as well as when it is unchecked, so the texts are lost both ways.
// The date is kept.
void TdlgSchedulePrintWeek::cbAuthorChange()
{
    AuthorId = 0;
    ListAuthor->setText(QString());
    AuthorPos->clear();
    RankAuthor->clear();
    applyEnabled();
}

// The counterpart of cbAuthorChange for the second block, with the same effect on its texts and
// date.
void TdlgSchedulePrintWeek::cbSigneeChange()
{
    SigneeId = 0;
    ListSignee->setText(QString());
    SigneePos->clear();
    RankSignee->clear();
    applyEnabled();
}

void TdlgSchedulePrintWeek::cbModeChange()
{
    btnPrint->setEnabled(true);
}

void TdlgSchedulePrintWeek::FormShow()
{
    applyEnabled();
}

void TdlgSchedulePrintWeek::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The window system's show of a restore is the dialog as it was.
    if (!Event->spontaneous())
        FormShow();
}

// Fills a block from the person chosen in the picker. If the picker returns false or its answer is
// no number, the block and PersonId stay as they were.
void TdlgSchedulePrintWeek::pickSigner(int &PersonId, TqdmButtonEdit *Name, QLineEdit *Rank, QPlainTextEdit *Post)
{
    QString chosen;
    if (!SelectValues(QStringLiteral("select mid, degree as \"Степень\", rank as \"Звание\", fio as \"ФИО\", "
                                     "position as \"Должность\" from vw_personnel order by fio"),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(), QString(),
                      false, false, PersonId, QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    // The choice arrives as text and has to be a single id: "17" is taken, "5,7" fails the
    // conversion.
    const int person = chosen.trimmed().toInt(&ok);
    if (!ok)
        return;
    PersonId = person;
    // The id, now known to be an integer, is looked up again: the formatted name comes from
    // people, rank and position from the view the picker listed.
    Name->setText(xp::sqlText(xp::format(
        QStringLiteral("select xp_format_fio(lastname,firstname,patronymic,21) from people where mid=%d"), {person})));
    Rank->setText(xp::sqlText(xp::format(QStringLiteral("select rank from vw_personnel where mid=%d"), {person})));
    Post->setPlainText(xp::sqlText(xp::format(QStringLiteral("select position from vw_personnel where mid=%d"), {person})));
}

void TdlgSchedulePrintWeek::ListAuthorButtonClick()
{
    pickSigner(AuthorId, ListAuthor, RankAuthor, AuthorPos);
}

void TdlgSchedulePrintWeek::ListSigneeButtonClick()
{
    pickSigner(SigneeId, ListSignee, RankSignee, SigneePos);
}

// Without the key both blocks stay as they are. The ids are not restored, since only texts are
// stored.
void TdlgSchedulePrintWeek::LoadSigners()
{
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(SignersKey)))
        return;
    const QString author = reg.ReadString(QStringLiteral("schedule_report_author"));
    // Checking the box empties the block first.
    cbAuthor->setChecked(!author.isEmpty());
    // The texts must follow setChecked: the toggle handler would otherwise wipe them.
    ListAuthor->setText(author);
    RankAuthor->setText(reg.ReadString(QStringLiteral("schedule_author_rank")));
    AuthorPos->setPlainText(reg.ReadString(QStringLiteral("schedule_author_pos")));
    const QString signee = reg.ReadString(QStringLiteral("schedule_report_signee"));
    cbSignee->setChecked(!signee.isEmpty());
    ListSignee->setText(signee);
    RankSignee->setText(reg.ReadString(QStringLiteral("schedule_signee_rank")));
    SigneePos->setPlainText(reg.ReadString(QStringLiteral("schedule_signee_pos")));
    reg.CloseKey();
}

// The stored name decides whether the block comes back checked, so a checked block saved without a
// name returns unchecked.
void TdlgSchedulePrintWeek::SaveSigners()
{
    TRegistry reg;
    if (!reg.OpenKey(QString::fromLatin1(SignersKey), true))
        return;
    // An unchecked block keeps what it stored, so it comes back checked.
    if (cbAuthor->isChecked()) {
        reg.WriteString(QStringLiteral("schedule_report_author"), ListAuthor->Text());
        reg.WriteString(QStringLiteral("schedule_author_rank"), RankAuthor->text());
        reg.WriteString(QStringLiteral("schedule_author_pos"), AuthorPos->toPlainText());
    }
    if (cbSignee->isChecked()) {
        reg.WriteString(QStringLiteral("schedule_report_signee"), ListSignee->Text());
        reg.WriteString(QStringLiteral("schedule_signee_rank"), RankSignee->text());
        reg.WriteString(QStringLiteral("schedule_signee_pos"), SigneePos->toPlainText());
    }
    reg.CloseKey();
}

// With groups 12 and 15 checked the result is "0,12,15"; with the selection on but nothing checked
// it is "0", which is still a usable list of ids. Only top-level items are looked at, each with
// its id in the user data of column 0.
QString TdlgSchedulePrintWeek::GroupIds() const
{
    if (!cbGroups->isChecked())
        return QString();
    QString ids = QStringLiteral("0");
    for (int i = 0; i < clbGroups->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = clbGroups->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ids += QLatin1Char(',') + QString::number(item->data(0, Qt::UserRole).toInt());
    }
    return ids;
}

// The text results are emptied at once, so a cancelled call leaves them empty. MakeDate and
// SignDate change only when their block is checked, and FormatIndex only when the dialog is
// accepted; otherwise they keep the caller's values.
int ExecuteSchedulePrintWeekDialog(int SchoolYear, int Course, int Faculty, int Week, QString &AuthorFIO,
                                   QString &AuthorRank, QString &AuthorPosition, QDate &MakeDate, QString &SigneeFIO,
                                   QString &SigneeRank, QString &SigneePosition, QDate &SignDate, QString &GroupIds,
                                   int &FormatIndex)
{
    AuthorFIO.clear();
    AuthorRank.clear();
    AuthorPosition.clear();
    SigneeFIO.clear();
    SigneeRank.clear();
    SigneePosition.clear();
    GroupIds.clear();

    TdlgSchedulePrintWeek dialog;
    dlgSchedulePrintWeek = &dialog;
    // Clears the pointer on every way out. Declared after the dialog, it is destroyed before it,
    // so the pointer never refers to a destroyed dialog.
    struct Reset
    {
        ~Reset() { dlgSchedulePrintWeek = nullptr; }
    } reset;
    dialog.SchoolYear = SchoolYear;
    dialog.Course = Course;
    dialog.Faculty = Faculty;
    dialog.Week = Week;
    {
        // With the signals blocked, the two handlers run exactly once, by the calls below, whether
        // or not a box changed. The blockers end with this scope, so that the setChecked calls in
        // LoadSigners reach the handlers again.
        const QSignalBlocker a(dialog.cbAuthor), s(dialog.cbSignee), g(dialog.cbGroups);
        dialog.cbGroups->setChecked(false);
        dialog.cbAuthor->setChecked(false);
        dialog.cbSignee->setChecked(false);
    }
    dialog.cbAuthorChange();
    dialog.cbSigneeChange();
    dialog.LoadSigners();

    // Leaving here on cancel also skips SaveSigners, so the remembered signers stay as they were.
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    const int result = dialog.cbMode->currentIndex();
    // An unchecked block hands out empty texts.
    if (dialog.cbAuthor->isChecked()) {
        AuthorFIO = dialog.ListAuthor->Text();
        AuthorPosition = dialog.AuthorPos->toPlainText();
        MakeDate = dialog.edtMakeDate->date();
        AuthorRank = dialog.RankAuthor->text();
    }
    if (dialog.cbSignee->isChecked()) {
        SigneeFIO = dialog.ListSignee->Text();
        SigneePosition = dialog.SigneePos->toPlainText();
        SignDate = dialog.edtSignDate->date();
        SigneeRank = dialog.RankSignee->text();
    }
    GroupIds = dialog.GroupIds();
    dialog.SaveSigners();
    FormatIndex = dialog.cbFormat->currentIndex();
    return result;
}
