// The class journal's personnel count of a lesson (the confirmation window)
// and the attendance taken by personal electronic cards.
#include "xpqdmJournalFormUnit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "Field.h"
#include "Format.h"
#include "GradeList.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "PEC.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "localsettings.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAbsencePresenceConfirmationFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QPalette>
#include <QThread>

namespace {

TxpqdmJournalForm::TCardReaderFactory &readerFactory()
{
    static TxpqdmJournalForm::TCardReaderFactory factory;
    return factory;
}

TxpqdmJournalForm::TCardSleeper &cardSleeper()
{
    static TxpqdmJournalForm::TCardSleeper sleeper;
    return sleeper;
}

qint32 attendanceUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

} // namespace

void TxpqdmJournalForm::SetCardReaderFactory(TCardReaderFactory Factory)
{
    readerFactory() = std::move(Factory);
}

void TxpqdmJournalForm::SetCardSleeper(TCardSleeper Sleeper)
{
    cardSleeper() = std::move(Sleeper);
}

// --- the personnel count ------------------------------------------------------------------

QString TxpqdmJournalForm::ConfirmLessonSQL(qint32 Week, qint32 Sheid)
{
    return xp::format(
        QStringLiteral("select coalesce(p.short_name, '') as lesson_n,\r\n"
                       "       w.wstart_date - xp_weekday_number_from_date(w.wstart_date) + s.day_of_week as lesson_date,\r\n"
                       "       coalesce(nullif(trim(c.title), ''), nullif(trim(c.alias), ''), '???\?\?') as course_name\r\n"
                       "from qdm_schedule s\r\n"
                       "left join periods p on p.lid = s.period\r\n"
                       "left join courses c on c.cid = s.cid\r\n"
                       "join qdm_weeks w on w.week_id = %0:d\r\n"
                       "where s.sheid = %1:d;"),
        {Week, Sheid});
}

void TxpqdmJournalForm::ConfirmAbsenceButtonClick()
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TColumnInfo *info = GetColumnInfo(column);
    if (!info || info->Kind != 666)
        return;
    TqdmJournalCellInfo *cell = GetCellInfo(Grid->GetFocusedNode(), column->GetItemIndex());
    if (!cell || !cell->Editable)
        return;
    std::unique_ptr<TqdmQuery> lesson = xpDataModule()->CreateDataSetFromSQL(ConfirmLessonSQL(info->Instance, info->Sheid));
    TxpAbsencePresenceConfirmationForm form(this);
    form.FLessonNumberText = TxpAbsencePresenceConfirmationForm::LessonNumberAccusative(xp::fieldText(*lesson, "lesson_n"));
    if (TField *d = lesson->FindField(QStringLiteral("lesson_date")); d && !d->IsNull())
        form.FLessonDateText = xp::dateToStr(xp::dateTimeToDays(d->AsDateTime()));
    form.FDisciplineTitle = lesson->Eof() ? QStringLiteral("???\?\?") : xp::fieldText(*lesson, "course_name");
    form.FWeek = info->Instance;
    form.FSheid = info->Sheid;
    form.ShowModal();
    info->Confirmed = form.FConfirmationKey != 0;
}

// --- the card mode ------------------------------------------------------------------------

bool TxpqdmJournalForm::LessonCellChosen() const
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TcxTreeListNode *node = Grid->GetFocusedNode();
    if (!column || !node || column == NumColumn || column == StudentColumn || column == DopuskColumn)
        return false;
    if (!GetColumnInfo(column))
        return false;
    TqdmJournalCellInfo *cell = GetCellInfo(node, column->GetItemIndex());
    return !(cell && cell->HolidayNoCarry);
}

void TxpqdmJournalForm::PECButtonClick()
{
    // The toggle flips the state the mode left the button in.
    SetCardMode(!FCardReaderOwned);
}

void TxpqdmJournalForm::SetCardMode(bool On)
{
    PECButton->setDown(false);
    if (On) {
        // Taking attendance writes grades: only where this user may edit the lesson.
        const bool allowed = LessonCellChosen() && !ReadOnly && !FLockedByOthers &&
                             CanEditCell(Grid->GetFocusedColumn(), Grid->GetFocusedNode());
        if (!allowed) {
            program_messages::Information(QStringLiteral("Выберите столбец с занятием"));
        } else {
            if (FCardReaderOwned)
                SetCardMode(false);
            FCardReader = readerFactory() ? readerFactory()() : std::make_unique<TPECReader>(false);
            FCardReaderOwned = true;
            FCardReader->SetReaderName(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()));
            PECButton->setDown(true);
            QPalette pal = PECButton->palette();
            // $FF0000 as BGR.
            pal.setColor(QPalette::ButtonText, QColor(0, 0, 255));
            PECButton->setPalette(pal);
            FCardReader->Subscribe(this, [this](TPECReader *Reader) {
                Guard(QStringLiteral("OnCardRead"), [this, Reader] { OnCardRead(Reader); });
            });
            FCardReader->start();
        }
    } else {
        PECButton->setPalette(QPalette());
        if (FCardReaderOwned) {
            FCardReader->Unsubscribe(this);
            FCardReader->Terminate();
            FCardReader->wait();
            SetStatusText(QString());
            FCardReader.reset();
            FCardReaderOwned = false;
        }
    }
    PECSetAbsent->setEnabled(PECButton->Down());
    FLastCard.clear();
    Grid->update();
}

void TxpqdmJournalForm::OnCardRead(TPECReader *Reader)
{
    if (Reader)
        CardNotified(Reader->CardId());
}

void TxpqdmJournalForm::CardNotified(const QString &CardId)
{
    if (CardId != TPECReader::NoCard() && CardId != FLastCard && !CardId.isEmpty())
        RegisterCard(CardId);
    FLastCard = CardId;
}

void TxpqdmJournalForm::RegisterCard(const QString &CardId)
{
    if (!PECButton->Down())
        return;
    // The GUI thread sleeps: a nested event loop would let the next queued card in.
    if (cardSleeper())
        cardSleeper()(3000);
    else
        QThread::msleep(3000);
    TColumnInfo *info = GetColumnInfo(Grid->GetFocusedColumn());
    const qint32 sheid = info ? info->Sheid : 0;
    const qint32 week = info ? info->Instance : 0;
    bool found = false;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext()) {
        TqdmJournalNodeInfo *learner = NodeInfo(n);
        if (!learner || learner->Key <= 0 || learner->Card.isEmpty() || learner->Card != CardId)
            continue;
        learner->RegisteredCard = CardId;
        SaveCardPresence(sheid, week, learner->Key, CardId);
        QString name;
        xpDataModule()->GetStringFromSQL(
            name, QStringLiteral("select xp_f_get_mid_fio(") + QString::number(learner->Key) + QStringLiteral(", 1) as n"));
        SetStatusText(QStringLiteral("Обучающийся ") + name + QStringLiteral(" зарегистрирован"));
        found = true;
        break;
    }
    if (!found)
        program_messages::Warning(QStringLiteral("Обучающийся не найден по ВИН!"));
    Grid->update();
}

QString TxpqdmJournalForm::PresenceSQL(qint32 Sheid, qint32 Week, qint32 Mid, qint32 User, const QString &CardId)
{
    return QStringLiteral("call xp_upsave_journal_presence (") + QString::number(Sheid) + u',' + QString::number(Week) +
           u',' + QString::number(Mid) + u',' + QString::number(User) + u',' + SqlStringLiteral(CardId) + u')';
}

void TxpqdmJournalForm::SaveCardPresence(qint32 Sheid, qint32 Week, qint32 Mid, QString CardId)
{
    CardId = CardId.trimmed();
    try {
        TxpDataModule &dm = *xpDataModule();
        dm.ExecuteSQL(PresenceSQL(Sheid, Week, Mid, attendanceUser(), CardId));
        QVariant err;
        dm.GetValueFromSQL(err, QStringLiteral("select ErrMessage from ErrMsg"));
        if (!xp::varIsEmptyOrNull(err) && !err.toString().isEmpty())
            program_messages::ErrorReport(QStringLiteral("Ошибка при сохранении.") + err.toString());
    } catch (const std::exception &e) {
        program_messages::ErrorReport(xp::format(QStringLiteral("Ошибка при сохранении: %s"), {QString::fromUtf8(e.what())}));
    }
}

void TxpqdmJournalForm::PECSetAbsentClick()
{
    if (!PECButton->Down())
        return;
    if (LessonCellChosen()) {
        TcxTreeListColumn *column = Grid->GetFocusedColumn();
        TColumnInfo *info = GetColumnInfo(column);
        const qint32 gradeType = info->IsControlColumn ? 1 : 0;
        const int index = column->GetItemIndex();
        // The reference's own spelling of the mark: the absence lists and
        // counts match grades to it exactly.
        QString absent = FGradeList ? FGradeList->NormalizeValue(QStringLiteral("Н")) : QString();
        if (absent.isEmpty())
            absent = QStringLiteral("Н");
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext()) {
            TqdmJournalNodeInfo *learner = NodeInfo(n);
            if (!learner || learner->Key <= 0)
                continue;
            TqdmJournalCellInfo *cell = GetCellInfo(n, index);
            if (cell && (cell->HolidayNoCarry || cell->HolidayWithCarry || cell->Out))
                continue;
            const QString before = n->getValue(index).toString();
            QString value = before;
            if (learner->RegisteredCard.isEmpty()) {
                value = absent;
                SaveCardPresence(info->Sheid, info->Instance, learner->Key, QString());
            } else {
                value.remove(QStringLiteral("Н"), Qt::CaseInsensitive);
            }
            if (value != before) {
                n->setValue(index, value);
                SaveLessonGrade(info->Sheid, info->Instance, learner->Key, value, cell ? cell->Comment : QString(),
                                cell ? cell->Activity : qint16(0), gradeType);
            }
            learner->RegisteredCard.clear();
            RecomputeRowAverage(n);
        }
        RecomputeColumnStats(column);
        Grid->update();
    }
    SetCardMode(false);
}

