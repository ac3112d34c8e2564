#include "QuestionEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "EnrollQuestionsTableEvents.h"
#include "Field.h"
#include "ModuleSql.h"
#include "Clock.h"
#include "Streams.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRecordFormControls.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace {

const QStringList &typeTexts()
{
    static const QStringList t{QStringLiteral("Вопрос с выбором одного правильного варианта"),
                               QStringLiteral("Вопрос с выбором нескольких правильных вариантов"),
                               QStringLiteral("Вопрос с вводом ответа"), QStringLiteral("Восстановление порядка")};
    return t;
}

QString braceGuid()
{
    return QLatin1Char('{') + NewGuidText(true) + QLatin1Char('}');
}

bool isGuidText(const QString &Text)
{
    return Text.size() == 38 && !QUuid::fromString(Text).isNull();
}

const char *const kQuestionPictureFilter =
    "All Images (*gif,*.jpg,*.jpeg,*.png,*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp;|GIF Image (*.gif)|*.gif|JPEG Image "
    "File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|PNG Image (*.png)|*.png|BMP image (*.bmp)|*.bmp";

} // namespace

TQuestionEditForm::TQuestionEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TQuestionEditForm::~TQuestionEditForm() = default;

void TQuestionEditForm::buildUi()
{
    setObjectName(QStringLiteral("QuestionEditForm"));
    setWindowTitle(QStringLiteral("Вопрос"));
    UnitName = QStringLiteral("QuestionEditFormUnit");
    Table->SetTableName(QStringLiteral("enroll_questions"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("enroll_questions");

    const auto lookup = [this](std::unique_ptr<TqdmQuery> &Query, TDataSource *&Source, const QString &SQL) {
        xp::questionbank::MakeLookup(this, Query, Source, SQL);
    };
    lookup(qryCourses, dsCourses,
           QStringLiteral("select cid, concat_ws(' ', title, course_index)::varchar(254) as title from courses where "
                          "status=0 order by 2"));
    lookup(qryTerms, dsTerms,
           QStringLiteral("select 0::int as tlid, 'все'::varchar as name, -1 as n union all select tlid, name, "
                          "number::int from termslist order by 3"));
    lookup(qryTopics, dsTopics, QString());

    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    const auto label = [this](const QString &Caption) { return new QLabel(Caption, ClientPanel); };
    const auto text = [this](const char *Name, const char *Field, int MaxLength) {
        return xp::record_form::DBText(ClientPanel, DataSource, Name, Field, MaxLength);
    };
    const auto bound = [this](const char *Name, const char *Field, TDataSource *Source, const char *Key,
                              const char *List) {
        return xp::record_form::DBLookup(ClientPanel, DataSource, Name, Field, Source, QString::fromLatin1(Key),
                                         QString::fromLatin1(List));
    };
    const auto list = [this](const char *Name, const QStringList &Items) {
        auto *c = new TcxComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->addItems(Items);
        return c;
    };
    edtQNum = text("edtQNum", "q_num", 4);
    edtQName = text("edtQName", "q_name", 200);
    edtQNum1 = text("edtQNum1", "worktime", 2);
    cxDBCombobox1 = new TcxDBCombobox(ClientPanel);
    cxDBCombobox1->setObjectName(QStringLiteral("cxDBCombobox1"));
    cxDBCombobox1->SetDataSource(DataSource);
    cxDBCombobox1->SetDataField(QStringLiteral("score"));
    cxDBCombobox1->Properties()->setItems(QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                      QStringLiteral("4"), QStringLiteral("5")});
    cxDBCombobox1->Properties()->setMaxLength(4);
    cbCourse = bound("cbCourse", "cid", dsCourses, "cid", "title");
    cbTerm = bound("cbTerm", "tlid", dsTerms, "tlid", "name");
    cbTema = bound("cbTema", "oid", dsTopics, "oid", "title");
    edtQType = list("edtQType", typeTexts());
    cbStatus = list("cbStatus", {QStringLiteral("действующий"), QStringLiteral("архивный"), QStringLiteral("тестовый")});
    EdtShufflemode = list("EdtShufflemode", {QStringLiteral("Использовать настройку теста"),
                                             QStringLiteral("Перемешивать варианты"),
                                             QStringLiteral("Не перемешивать варианты")});
    lblScore = label(QStringLiteral("Баллы"));
    lblTime = label(QStringLiteral("Время(мин)"));

    grid->addWidget(label(QStringLiteral("№")), row, 0);
    grid->addWidget(edtQNum, row, 1);
    grid->addWidget(label(QStringLiteral("Наименование")), row, 2);
    grid->addWidget(edtQName, row++, 3, 1, 3);
    grid->addWidget(lblScore, row, 0);
    grid->addWidget(cxDBCombobox1, row, 1);
    grid->addWidget(lblTime, row, 2);
    grid->addWidget(edtQNum1, row++, 3);
    grid->addWidget(label(QStringLiteral("Дисциплина РПД")), row, 0);
    grid->addWidget(cbCourse, row, 1, 1, 4);
    FindCourse = new TAdvGlowButton(ClientPanel);
    FindCourse->setObjectName(QStringLiteral("FindCourse"));
    FindCourse->setText(QStringLiteral("..."));
    grid->addWidget(FindCourse, row++, 5);
    grid->addWidget(label(QStringLiteral("Семестр")), row, 0);
    grid->addWidget(cbTerm, row, 1);
    grid->addWidget(label(QStringLiteral("Тема")), row, 2);
    grid->addWidget(cbTema, row++, 3, 1, 3);
    grid->addWidget(label(QStringLiteral("Вид вопроса")), row, 0);
    grid->addWidget(edtQType, row, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("Статус")), row, 3);
    grid->addWidget(cbStatus, row++, 4, 1, 2);
    grid->addWidget(label(QStringLiteral("Перемешивание вариантов")), row, 0);
    grid->addWidget(EdtShufflemode, row++, 1, 1, 2);

    MDSOurce = new QPlainTextEdit(ClientPanel);
    MDSOurce->setObjectName(QStringLiteral("MDSOurce"));
    grid->addWidget(MDSOurce, row, 0, 1, 4);

    auto *pictures = new QWidget(ClientPanel);
    auto *pv = new QVBoxLayout(pictures);
    ImgView = new QLabel(pictures);
    ImgView->setObjectName(QStringLiteral("ImgView"));
    ImgView->setMinimumSize(200, 150);
    ImgView->setAlignment(Qt::AlignCenter);
    lblImgCount = new QLabel(pictures);
    lblImgCount->setObjectName(QStringLiteral("lblImgCount"));
    auto *pb = new QHBoxLayout;
    const auto button = [](QWidget *Parent, const char *Name, const QString &Caption) {
        auto *b = new TAdvGlowButton(Parent);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        return b;
    };
    btnImmageLeft = button(pictures, "btnImmageLeft", QStringLiteral("<"));
    imgAdd = button(pictures, "imgAdd", QStringLiteral("Добавить"));
    ImgReplace = button(pictures, "ImgReplace", QStringLiteral("Заменить"));
    ImgRemove = button(pictures, "ImgRemove", QStringLiteral("Удалить"));
    ImgPaste = button(pictures, "ImgPaste", QStringLiteral("Вставить"));
    btnImmageRight = button(pictures, "btnImmageRight", QStringLiteral(">"));
    for (TAdvGlowButton *b : {btnImmageLeft, imgAdd, ImgReplace, ImgRemove, ImgPaste, btnImmageRight})
        pb->addWidget(b);
    pv->addWidget(ImgView, 1);
    pv->addWidget(lblImgCount);
    pv->addLayout(pb);
    grid->addWidget(pictures, row++, 4, 1, 2);
    ImgMenu = new QMenu(ImgView);
    ImgMenu->setObjectName(QStringLiteral("ImgMenu"));
    miImgAdd = ImgMenu->addAction(QStringLiteral("Добавить изображение"));
    miImgPaste = ImgMenu->addAction(QStringLiteral("Вставить изображение"));
    miImgPasteWithReplace = ImgMenu->addAction(QStringLiteral("Вставить изображение с заменой"));
    ImgView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImgView, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        if (ImgMenu->isEnabled())
            ImgMenu->popup(ImgView->mapToGlobal(At));
    });
    connect(ImgMenu, &QMenu::aboutToShow, this, [this] { Guard(QStringLiteral("ImgMenuPopup"), [this] { ImgMenuPopup(); }); });

    AnswerPanel = new QWidget(ClientPanel);
    AnswerPanel->setObjectName(QStringLiteral("AnswerPanel"));
    auto *av = new QHBoxLayout(AnswerPanel);
    AGrid = new TVirtualStringTree(AnswerPanel);
    AGrid->setObjectName(QStringLiteral("AGrid"));
    AGrid->setHeaderLabels({QStringLiteral("Ответ")});
    AGrid->setRootIsDecorated(false);
    auto *ab = new QVBoxLayout;
    AddAnswer = button(AnswerPanel, "AddAnswer", QStringLiteral("Добавить"));
    ChangeAnswer = button(AnswerPanel, "ChangeAnswer", QStringLiteral("Изменить"));
    RemoveAnswer = button(AnswerPanel, "RemoveAnswer", QStringLiteral("Удалить"));
    SeqUp = button(AnswerPanel, "SeqUp", QStringLiteral("Вверх"));
    SeqDown = button(AnswerPanel, "SeqDown", QStringLiteral("Вниз"));
    for (TAdvGlowButton *b : {AddAnswer, ChangeAnswer, RemoveAnswer, SeqUp, SeqDown})
        ab->addWidget(b);
    ab->addStretch();
    av->addWidget(AGrid, 1);
    av->addLayout(ab);
    grid->addWidget(AnswerPanel, row++, 0, 1, 6);

    AGrid->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &Text) {
        const int i = AGrid->indexOfTopLevelItem(Node);
        if (i >= 0 && size_t(i) < Answers.size())
            Text = Answers.at(size_t(i)).Text;
    };
    AGrid->OnChecked = [this](TVirtualStringTree *, PVirtualNode) {
        Guard(QStringLiteral("AGridChecked"), [this] { AGridChecked(); });
    };
    AGrid->OnCreateEditor = [](TVirtualStringTree *, PVirtualNode, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        return std::make_shared<TVirtualEditStringLink>(0, QString());
    };
    AGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, const QString &Text) {
        Guard(QStringLiteral("AGridNewText"), [this, Node, Text] { AGridNewText(AGrid->indexOfTopLevelItem(Node), Text); });
    };
    const auto on = [this](TAdvGlowButton *B, const char *Name, void (TQuestionEditForm::*Handler)()) {
        connect(B, &QAbstractButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    on(AddAnswer, "AddAnswerClick", &TQuestionEditForm::AddAnswerClick);
    on(RemoveAnswer, "RemoveAnswerClick", &TQuestionEditForm::RemoveAnswerClick);
    on(ChangeAnswer, "ChangeAnswerClick", &TQuestionEditForm::ChangeAnswerClick);
    on(imgAdd, "imgAddClick", &TQuestionEditForm::imgAddClick);
    on(ImgReplace, "ImgReplaceClick", &TQuestionEditForm::ImgReplaceClick);
    on(ImgPaste, "ImgPasteClick", &TQuestionEditForm::ImgPasteClick);
    on(FindCourse, "FindCourseClick", &TQuestionEditForm::FindCourseClick);
    const auto item = [this](QAction *A, const char *Name, void (TQuestionEditForm::*Handler)()) {
        connect(A, &QAction::triggered, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    item(miImgAdd, "imgAddClick", &TQuestionEditForm::imgAddClick);
    item(miImgPaste, "ImgPasteClick", &TQuestionEditForm::ImgPasteClick);
    item(miImgPasteWithReplace, "ImgPasteWithReplaceClick", &TQuestionEditForm::ImgPasteWithReplaceClick);
    for (TcxDBTextEdit *e : {edtQNum, edtQNum1})
        e->setOnKeyPress([](QObject *, QChar &Key) { edtQNumKeyPress(Key); });
    cxDBCombobox1->setEditable(true);
    // Keys reach the form before its controls (the paste keys while the
    // mouse is over the picture, the points' digits); the viewer's enter
    // and leave too.
    qApp->installEventFilter(this);
    on(SeqUp, "SeqUpClick", &TQuestionEditForm::SeqUpClick);
    on(SeqDown, "SeqDownClick", &TQuestionEditForm::SeqDownClick);
    on(ImgRemove, "ImgRemoveClick", &TQuestionEditForm::ImgRemoveClick);
    on(btnImmageLeft, "btnImmageLeftClick", &TQuestionEditForm::btnImmageLeftClick);
    on(btnImmageRight, "btnImmageRightClick", &TQuestionEditForm::btnImmageRightClick);
    connect(edtQType, &QComboBox::currentIndexChanged, this, [this] {
        if (!IsUpdating())
            Guard(QStringLiteral("edtQTypePropertiesEditValueChanged"), [this] { edtQTypePropertiesEditValueChanged(); });
    });
    cbCourse->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbCourseChange"), [this] { cbCourseChange(); });
    });
    connect(edtQNum1, &QLineEdit::textChanged, this, [this] { UpdateTimeScoreColour(); });
    connect(cxDBCombobox1, &QComboBox::currentTextChanged, this, [this] { UpdateTimeScoreColour(); });
    resize(1000, 700);
}

qint32 TQuestionEditForm::recordId() const
{
    return Table->FieldByName(QStringLiteral("id"))->AsInteger();
}

bool TQuestionEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ImgView && (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave)) {
        Guard(QStringLiteral("ImgViewMouse"), [this, Event] {
            if (Event->type() == QEvent::Enter)
                ImgViewMouseEnter();
            else
                ImgViewMouseLeave();
        });
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return TxpEditForm::eventFilter(Watched, Event);
    auto *key = static_cast<QKeyEvent *>(Event);
    if (cxDBCombobox1 && Watched == cxDBCombobox1->lineEdit() && !key->text().isEmpty()) {
        QChar c = key->text().at(0);
        edtQNumKeyPress(c);
        if (c.isNull())
            return true;
    }
    auto *widget = qobject_cast<QWidget *>(Watched);
    if (widget && widget->window() == this) {
        bool handled = false;
        Guard(QStringLiteral("FormKeyDown"), [&] { handled = FormKeyDown(key->key(), key->modifiers()); });
        if (handled)
            return true;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

void TQuestionEditForm::OnDoShow()
{
    for (TqdmQuery *q : {qryCourses.get(), qryTerms.get()}) {
        q->SetConnection(dataModule().qdmConnection());
        q->Open();
    }
    TxpEditForm::OnDoShow();
    UpdateTimeScoreColour();
}

bool TQuestionEditForm::TimeScoreFilled() const
{
    const QString time = edtQNum1->text().trimmed();
    const QString score = cxDBCombobox1->currentText().trimmed();
    return !time.isEmpty() && !score.isEmpty() && time != QStringLiteral("0") && score != QStringLiteral("0");
}

void TQuestionEditForm::UpdateTimeScoreColour()
{
    const QString style = TimeScoreFilled() ? QString() : QStringLiteral("color: maroon;");
    lblScore->setStyleSheet(style);
    lblTime->setStyleSheet(style);
}

void TQuestionEditForm::NewData()
{
    TxpEditForm::NewData();
    MDSOurce->clear();
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    field("q_pos")->SetAsString(braceGuid());
    field("weight")->SetAsInteger(1);
    for (const char *name : {"cid", "oid", "eyid", "tlid"})
        field(name)->SetAsInteger(getParam(QString::fromLatin1(name)));
    cbCourse->setEnabled(getParam(QStringLiteral("cid")) <= 0);
    FillTopics();
    BeginUpdate();
    cbStatus->setCurrentIndex(0);
    edtQType->setCurrentIndex(0);
    EdtShufflemode->setCurrentIndex(0);
    EndUpdate();
    QuestionType = 0;
    m_storedType = 1;
    ApplyQuestionType(0);
    fillAnswerGrid();
}

bool TQuestionEditForm::AnswersExist() const
{
    return xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(id) FROM question_answers WHERE question = %d"),
                                 {recordId()})) > 0;
}

void TQuestionEditForm::setLocked()
{
    Locked = true;
    MDSOurce->setReadOnly(true);
    MDSOurce->setStyleSheet(QStringLiteral("background-color: palette(button);"));
    AGrid->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{AddAnswer, ChangeAnswer, RemoveAnswer, SeqUp, SeqDown, imgAdd,
                                                       ImgReplace, ImgRemove, ImgPaste, btnImmageLeft,
                                                       btnImmageRight, edtQType, ImgMenu})
        w->setEnabled(false);
}

void TQuestionEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const qint32 id = recordId();
    const bool answered = AnswersExist();
    const bool inSet =
        xp::sqlInt(xp::format(QStringLiteral("select count(*) from questionset_content where id_question = %d"), {id})) > 0;
    const bool inProgramme = xp::sqlInt(xp::format(
                                 QStringLiteral("select count(*) from curriculum_course_enroll_questions where "
                                                "id_question = %d"),
                                 {id})) > 0;
    if (answered) {
        ShowInformation(
            QStringLiteral("Изменение вопроса невозможно, так как по нему уже имеются ответы обучающихся."));
        setLocked();
    }
    cbTerm->setEnabled(!inSet);
    cbTema->setEnabled(!inSet);
    cbCourse->setEnabled(!inSet && !inProgramme);
    FillTopics();
    LoadImages();
    if (!Locked) {
        btnImmageLeft->setEnabled(!Pictures.empty());
        btnImmageRight->setEnabled(!Pictures.empty());
    }
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    m_storedType = field("question_type")->AsInteger();
    QuestionType = m_storedType >= 1 && m_storedType <= 4 ? m_storedType - 1 : -1;
    BeginUpdate();
    edtQType->setCurrentIndex(QuestionType);
    EndUpdate();
    ApplyQuestionType(QuestionType);
    const bool writable = !Table->ReadOnly;
    if (field("q_pos")->AsString().isEmpty() && writable) {
        Table->Edit();
        field("q_pos")->SetAsString(braceGuid());
    }
    BeginUpdate();
    cbStatus->setCurrentIndex(field("status")->AsInteger());
    EdtShufflemode->setCurrentIndex(field("shuffle_mode")->AsInteger());
    EndUpdate();
    if (QuestionType == 2 && writable) {
        Table->Edit();
        field("req_solution")->SetAsBoolean(true);
    }
    if (QuestionType >= 0)
        LoadAnswers();
    else
        fillAnswerGrid();
    LoadQuestionText();
    if (QuestionType == 2 || QuestionType == 3) {
        EdtShufflemode->setCurrentIndex(QuestionType == 2 ? 2 : 1);
        EdtShufflemode->setEnabled(false);
    }
}

void TQuestionEditForm::ApplyQuestionType(int TypeIndex)
{
    AnswerPanel->setVisible(TypeIndex >= 0 && TypeIndex <= 3);
    SeqUp->setVisible(TypeIndex == 3);
    SeqDown->setVisible(TypeIndex == 3);
    const QString caption = TypeIndex == 2   ? QStringLiteral("Вариант ответа")
                            : TypeIndex == 3 ? QStringLiteral("Вариант")
                                             : QStringLiteral("Ответ");
    AGrid->setHeaderLabels({caption});
    fillAnswerGrid();
}

void TQuestionEditForm::fillAnswerGrid()
{
    AGrid->clear();
    const TCheckType check = QuestionType == 0   ? TCheckType::ctRadioButton
                             : QuestionType == 1 ? TCheckType::ctCheckBox
                                                 : TCheckType::ctNone;
    for (const TAnswer &a : Answers) {
        PVirtualNode node = AGrid->AddChild(nullptr);
        AGrid->SetCheckType(node, check);
        AGrid->SetCheckState(node, a.Correct ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
    }
}

void TQuestionEditForm::edtQTypePropertiesEditValueChanged()
{
    const int index = edtQType->currentIndex();
    QuestionType = index >= 0 && index <= 3 ? index : -1;
    if (QuestionType == 2 || QuestionType == 3) {
        EdtShufflemode->setCurrentIndex(QuestionType == 2 ? 2 : 1);
        EdtShufflemode->setEnabled(false);
    } else {
        EdtShufflemode->setEnabled(true);
    }
    ApplyQuestionType(QuestionType);
}

void TQuestionEditForm::LoadAnswers()
{
    Answers.clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select id, answer_text,correct,answer_pos from enroll_answers where question=%d order by "
                       "answer_group"),
        {recordId()}));
    for (; !q->Eof(); q->Next()) {
        TAnswer a;
        a.Id = xp::fieldInt(*q, "id");
        a.Text = xp::fieldText(*q, "answer_text");
        a.Correct = q->FieldByName(QStringLiteral("correct"))->AsBoolean();
        a.Guid = xp::fieldText(*q, "answer_pos");
        if (!isGuidText(a.Guid))
            a.Guid = braceGuid();
        Answers.push_back(a);
    }
    fillAnswerGrid();
    AnswersModified = false;
}

void TQuestionEditForm::LoadQuestionText()
{
    MDSOurce->setPlainText(
        xp::sqlText(xp::format(QStringLiteral("select question_text as q from enroll_questions where id=%d and "
                                              "question_text<>'' "),
                               {recordId()}))
            .trimmed());
}

void TQuestionEditForm::FillTopics()
{
    qryTopics->Close();
    qryTopics->SetConnection(dataModule().qdmConnection());
    qryTopics->SetSQL(xp::format(
        QStringLiteral("select oid, title::varchar(254) as title from ( select oid, concat_ws(' ', title_index, "
                       "title) :: character varying as title from organizations where cid=%0:d  union select 0::int, "
                       "' не задана'  ) t  order by oid>0, title"),
        {Table->FieldByName(QStringLiteral("cid"))->AsInteger()}));
    qryTopics->Open();
}

void TQuestionEditForm::cbCourseChange()
{
    FillTopics();
}

void TQuestionEditForm::FindCourseClick()
{
    TField *cid = Table->FieldByName(QStringLiteral("cid"));
    QString chosen;
    if (!SelectValues(QStringLiteral("select c.cid, c.course_index as \"Индекс\", c.title as \"Название\", m.name as "
                                     "\"Дисциплина\" from courses c left join meta_course m on m.id=c.meta_course "
                                     "where c.status=0 order by c.course_index"),
                      QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выберите дисциплину РПД"), false, false, cid->AsInteger(), QString(), QString(),
                      QString(), false, false))
        return;
    bool ok = false;
    const int key = chosen.toInt(&ok);
    if (!ok || key <= 0)
        return;
    Table->Edit();
    cid->SetAsInteger(key);
    FillTopics();
}

void TQuestionEditForm::edtQNumKeyPress(QChar &Key)
{
    xp::questionbank::DigitsOnlyKeyPress(Key);
}

void TQuestionEditForm::AddAnswerClick()
{
    if (QuestionType < 0)
        return;
    const QString text = InputText(QString(), QStringLiteral("Введите вариант ответа"), QString());
    if (text.isEmpty())
        return;
    for (size_t i = 0; i < Answers.size(); ++i)
        if (Answers.at(i).Text == text) {
            AGrid->SetFocusedNode(AGrid->topLevelItem(int(i)));
            ShowInformation(QStringLiteral("Вариант уже существует"));
            return;
        }
    Answers.push_back({0, text, QuestionType == 2 || QuestionType == 3, braceGuid()});
    AnswersModified = true;
    edtQType->setEnabled(false);
    fillAnswerGrid();
}

void TQuestionEditForm::RemoveAnswerClick()
{
    const int i = AGrid->indexOfTopLevelItem(AGrid->FocusedNode());
    if (QuestionType < 0 || i < 0)
        return;
    Answers.erase(Answers.begin() + i);
    AnswersModified = true;
    if (Answers.empty() && !Locked)
        edtQType->setEnabled(true);
    fillAnswerGrid();
}

void TQuestionEditForm::SeqUpClick()
{
    const int i = AGrid->indexOfTopLevelItem(AGrid->FocusedNode());
    if (QuestionType < 0 || i < 1)
        return;
    std::swap(Answers[size_t(i)], Answers[size_t(i - 1)]);
    AnswersModified = true;
    fillAnswerGrid();
    AGrid->SetFocusedNode(AGrid->topLevelItem(i - 1));
}

void TQuestionEditForm::SeqDownClick()
{
    const int i = AGrid->indexOfTopLevelItem(AGrid->FocusedNode());
    if (QuestionType < 0 || i < 0 || size_t(i) + 1 >= Answers.size())
        return;
    std::swap(Answers[size_t(i)], Answers[size_t(i + 1)]);
    AnswersModified = true;
    fillAnswerGrid();
    AGrid->SetFocusedNode(AGrid->topLevelItem(i + 1));
}

void TQuestionEditForm::AGridChecked()
{
    // A radio button checked clears the others of its level: every row
    // follows its mark.
    for (int i = 0; i < AGrid->topLevelItemCount() && size_t(i) < Answers.size(); ++i)
        Answers[size_t(i)].Correct = AGrid->Checked(AGrid->topLevelItem(i));
    AnswersModified = true;
}

void TQuestionEditForm::AGridNewText(int Row, const QString &Text)
{
    if (Row < 0 || size_t(Row) >= Answers.size())
        return;
    Answers[size_t(Row)].Text = Text;
    AnswersModified = true;
}

void TQuestionEditForm::ChangeAnswerClick()
{
    const int i = AGrid->indexOfTopLevelItem(AGrid->FocusedNode());
    if (QuestionType < 0 || i < 0 || size_t(i) >= Answers.size())
        return;
    const QString old = Answers.at(size_t(i)).Text;
    const QString text = InputText(QStringLiteral("Изменение"), QStringLiteral("Введите вариант ответа"), old);
    if (text == old)
        return;
    for (size_t j = 0; j < Answers.size(); ++j)
        if (j != size_t(i) && Answers.at(j).Text == text) {
            ShowWarning(QStringLiteral("Вариант уже существует"));
            return;
        }
    Answers[size_t(i)].Text = text;
    AnswersModified = true;
    AGrid->InvalidateNode(AGrid->topLevelItem(i));
}

bool TQuestionEditForm::CheckAnswers()
{
    for (size_t i = 0; i < Answers.size(); ++i) {
        const QString text = Answers.at(i).Text;
        QString warning;
        if (text.isEmpty())
            warning = QStringLiteral("Пустой вариант ответа");
        for (size_t j = 0; j < i && warning.isEmpty(); ++j)
            if (Answers.at(j).Text.compare(text, Qt::CaseInsensitive) == 0)
                warning = QStringLiteral("Повторный вариант");
        if (!warning.isEmpty()) {
            AGrid->SetFocusedNode(AGrid->topLevelItem(int(i)));
            ShowWarning(warning);
            return false;
        }
    }
    return true;
}

bool TQuestionEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtQName->text().trimmed().isEmpty()) {
        edtQName->setFocus();
        ShowWarning(QStringLiteral("Задайте название"));
        return false;
    }
    if (QuestionType >= 0 && !CheckAnswers())
        return false;
    if (!TimeScoreFilled())
        return ConfirmYesNo(QStringLiteral("Для вопроса не заполнено время и(или) баллы. Продолжить сохранение?"));
    return true;
}

void TQuestionEditForm::SaveData()
{
    // A question only shown writes nothing: neither its text nor its answers.
    if (ReadOnly || Table->ReadOnly)
        return;
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    Table->Edit();
    field("status")->SetAsInteger(cbStatus->currentIndex());
    // A question of tasks keeps its stored kind: only the four kinds of the
    // list are written.
    if (QuestionType >= 0 && QuestionType <= 3)
        field("question_type")->SetAsInteger(QuestionType + 1);
    field("shuffle_mode")->SetAsInteger(EdtShufflemode->currentIndex());
    MarkModified();
    Accepted = true;
    // The question, its text and its answers: all or nothing; a failed save
    // leaves the answers to be saved again. The pictures go to the file store
    // once the question is stored.
    const bool answersModified = AnswersModified;
    try {
        xp::record_form::SaveInOneTransaction(*this, [&] {
            TxpEditForm::SaveData();
            const qint32 id = recordId();
            dataModule().ExecuteSQL(xp::format(QStringLiteral("update enroll_questions set  question_text=%s where id=%d"),
                                               {SqlStringLiteral(MDSOurce->toPlainText().trimmed()), id}));
            if (QuestionType >= 0 && AnswersModified)
                SaveAnswers();
        });
    } catch (...) {
        AnswersModified = answersModified;
        throw;
    }
    if (PicturesModified)
        SaveImages();
}

void TQuestionEditForm::SaveAnswers()
{
    const qint32 id = recordId();
    QString keep = QStringLiteral("0");
    for (const TAnswer &a : Answers)
        if (a.Id > 0)
            keep += QLatin1Char(',') + QString::number(a.Id);
    QString sql = xp::format(QStringLiteral("delete from enroll_answers where question=%d and id not in (%s); \r\n"),
                             {id, keep});
    int position = 0;
    for (const TAnswer &a : Answers) {
        ++position;
        const QString correct = a.Correct ? QStringLiteral("true") : QStringLiteral("false");
        if (a.Id > 0)
            sql += xp::format(QStringLiteral("update enroll_answers set  answer_text=%s, correct=%s, answer_pos=%s,"
                                             "answer_group=%d where id=%d; \r\n"),
                              {SqlStringLiteral(a.Text), correct, SqlStringLiteral(a.Guid), position, a.Id});
        else
            sql += xp::format(QStringLiteral("insert into enroll_answers (question,answer_text,correct,answer_pos,"
                                             "answer_group) values (%d,%s,%s,%s, %d); \r\n"),
                              {id, SqlStringLiteral(a.Text), correct, SqlStringLiteral(a.Guid), position});
    }
    dataModule().ExecuteSQL(sql);
    AnswersModified = false;
    LoadAnswers();
}

void TQuestionEditForm::LoadImages()
{
    Pictures.clear();
    const qint32 id = recordId();
    for (const QString &name : xp::questionbank::SortedPictureNames(id))
        Pictures.push_back({xp::questionbank::OwnPictureName(name), xp::questionbank::DownloadPicture(id, name)});
    CurrentPicture = Pictures.empty() ? -1 : 0;
    ShowImage();
    PicturesModified = false;
}

void TQuestionEditForm::SaveImages()
{
    const qint32 id = recordId();
    QStringList left = xp::questionbank::SortedPictureNames(id);
    TqdmConnection *connection = dataModule().qdmConnection();
    for (size_t i = 0; i < Pictures.size(); ++i) {
        const TPicture &p = Pictures.at(i);
        left.removeAll(xp::questionbank::StoredPictureName(int(i), p.Name));
        TMemoryStream stream(p.Data);
        connection->UploadStream(stream, xp::questionbank::PicturePath(id, int(i), p.Name), false);
    }
    for (const QString &name : left)
        connection->RemoveFile(xp::questionbank::PictureFolder(id) + name);
    PicturesModified = false;
}

void TQuestionEditForm::ShowImage()
{
    if (CurrentPicture >= 0 && size_t(CurrentPicture) < Pictures.size()) {
        QImage image;
        if (!image.loadFromData(Pictures.at(size_t(CurrentPicture)).Data))
            ShowWarning(QStringLiteral("Формат файла не поддерживается"));
        ImgView->setPixmap(QPixmap::fromImage(image).scaled(ImgView->size(), Qt::KeepAspectRatio));
        lblImgCount->setText(xp::format(QStringLiteral("%d/%d"), {CurrentPicture + 1, int(Pictures.size())}));
    } else {
        ImgView->clear();
        ImgView->setText(QStringLiteral("Изображения не добавлены"));
        lblImgCount->clear();
    }
    if (!Locked) {
        ImgReplace->setEnabled(!Pictures.empty());
        ImgRemove->setEnabled(!Pictures.empty());
    }
}

bool TQuestionEditForm::IsImageFile(const QString &FileName)
{
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : FileName.mid(dot).toLower();
    return ext == QStringLiteral(".bmp") || ext == QStringLiteral(".png") || ext == QStringLiteral(".jpg") ||
           ext == QStringLiteral(".jpeg") || ext == QStringLiteral(".gif");
}

QString TQuestionEditForm::ReplaceFirstMarker(const QString &Text, const QString &OldName, const QString &NewName)
{
    const QString marker = xp::questionbank::PictureMarker(OldName);
    const qsizetype at = Text.indexOf(marker, 0, Qt::CaseSensitive);
    if (at < 0)
        return Text;
    QString result = Text;
    return result.replace(at, marker.size(), NewName.isEmpty() ? QString() : xp::questionbank::PictureMarker(NewName));
}

bool TQuestionEditForm::IsSafePictureName(const QString &Name)
{
    return !Name.isEmpty() && !Name.contains(QLatin1Char('\\')) && !Name.contains(QLatin1Char('/')) &&
           !Name.contains(QStringLiteral(".."));
}

bool TQuestionEditForm::AddPicture(const QString &Name, const QByteArray &Data)
{
    // The stored path is built from the name: one that names a folder would
    // leave the question's own.
    if (!IsSafePictureName(Name)) {
        ShowWarning(QStringLiteral("Недопустимое имя файла изображения: ") + Name);
        return false;
    }
    Pictures.push_back({Name, Data});
    CurrentPicture = int(Pictures.size()) - 1;
    PicturesModified = true;
    ShowImage();
    if (!Locked) {
        btnImmageLeft->setEnabled(true);
        btnImmageRight->setEnabled(true);
    }
    return true;
}

bool TQuestionEditForm::ClipboardPicture(const QMimeData *Data, QString &Name, QByteArray &Bytes)
{
    if (!Data)
        return false;
    const QList<QUrl> urls = Data->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile() && IsImageFile(urls.first().toLocalFile())) {
        QFile file(urls.first().toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            Name = QFileInfo(file.fileName()).fileName();
            Bytes = file.readAll();
            return true;
        }
    }
    if (!Data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(Data->imageData());
    if (image.isNull())
        return false;
    Bytes.clear();
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    Name = QStringLiteral("clipboard_") + xp::now().toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".bmp");
    return true;
}

bool TQuestionEditForm::ChoosePictureFile(QString &Name, QByteArray &Bytes)
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(QString::fromUtf8(kQuestionPictureFilter)));
    const QString path = xp::runFileDialog(dialog);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Name = QFileInfo(path).fileName();
    Bytes = file.readAll();
    return true;
}

void TQuestionEditForm::ReplacePicture(const QString &Name, const QByteArray &Bytes, bool ReplaceMarker)
{
    if (CurrentPicture < 0 || size_t(CurrentPicture) >= Pictures.size())
        return;
    if (!IsSafePictureName(Name)) {
        ShowWarning(QStringLiteral("Недопустимое имя файла изображения: ") + Name);
        return;
    }
    TPicture &p = Pictures[size_t(CurrentPicture)];
    if (ReplaceMarker)
        MDSOurce->setPlainText(ReplaceFirstMarker(MDSOurce->toPlainText(), p.Name, Name));
    p = {Name, Bytes};
    PicturesModified = true;
    ShowImage();
}

void TQuestionEditForm::imgAddClick()
{
    QString name;
    QByteArray bytes;
    if (ChoosePictureFile(name, bytes))
        AddPicture(name, bytes);
}

void TQuestionEditForm::ImgReplaceClick()
{
    if (CurrentPicture < 0)
        return;
    QString name;
    QByteArray bytes;
    if (ChoosePictureFile(name, bytes))
        ReplacePicture(name, bytes, true);
}

void TQuestionEditForm::ImgPasteClick()
{
    QString name;
    QByteArray bytes;
    if (ClipboardPicture(QGuiApplication::clipboard()->mimeData(), name, bytes))
        AddPicture(name, bytes);
}

void TQuestionEditForm::ImgPasteWithReplaceClick()
{
    QString name;
    QByteArray bytes;
    if (CurrentPicture >= 0 && ClipboardPicture(QGuiApplication::clipboard()->mimeData(), name, bytes))
        ReplacePicture(name, bytes, false);
}

void TQuestionEditForm::ImgMenuPopup()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    bool offered = data && data->hasImage();
    if (!offered && data && !data->urls().isEmpty())
        offered = IsImageFile(data->urls().first().toLocalFile());
    miImgPaste->setEnabled(offered);
    miImgPasteWithReplace->setEnabled(offered && CurrentPicture >= 0);
}

void TQuestionEditForm::ImgViewMouseEnter()
{
    MouseOverImage = true;
}

void TQuestionEditForm::ImgViewMouseLeave()
{
    MouseOverImage = false;
}

bool TQuestionEditForm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (!MouseOverImage || Locked || Key != Qt::Key_V || !(Shift & Qt::ControlModifier))
        return false;
    if (Shift & Qt::ShiftModifier)
        ImgPasteWithReplaceClick();
    else
        ImgPasteClick();
    return true;
}

void TQuestionEditForm::ImgRemoveClick()
{
    if (CurrentPicture < 0 || size_t(CurrentPicture) >= Pictures.size())
        return;
    const QString name = Pictures.at(size_t(CurrentPicture)).Name;
    Pictures.erase(Pictures.begin() + CurrentPicture);
    CurrentPicture = int(Pictures.size()) - 1;
    MDSOurce->setPlainText(ReplaceFirstMarker(MDSOurce->toPlainText(), name, QString()));
    PicturesModified = true;
    ShowImage();
}

void TQuestionEditForm::btnImmageLeftClick()
{
    if (Pictures.size() < 2)
        return;
    CurrentPicture = CurrentPicture <= 0 ? int(Pictures.size()) - 1 : CurrentPicture - 1;
    ShowImage();
}

void TQuestionEditForm::btnImmageRightClick()
{
    if (Pictures.size() < 2)
        return;
    CurrentPicture = size_t(CurrentPicture) + 1 >= Pictures.size() ? 0 : CurrentPicture + 1;
    ShowImage();
}
