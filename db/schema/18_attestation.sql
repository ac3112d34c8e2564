-- The question bank and the test sets made of its questions.

CREATE TABLE enroll_questions (
  id serial PRIMARY KEY,
  question text,
  score integer DEFAULT 1,
  worktime integer DEFAULT 0,
  -- a task (sub-question) points to its question
  id_parent integer,
  -- 0 in use, 1 archived, 2 trial
  status integer DEFAULT 0,
  -- 1 one choice, 2 several choices, 3 typed answer, 4 ordering, 5 made of tasks
  question_type integer DEFAULT 1,
  question_text text,
  q_num integer,
  q_name character varying(255),
  q_pos character varying(38),
  sample_answer text,
  weight integer DEFAULT 1,
  req_solution boolean DEFAULT false,
  multimedia boolean DEFAULT false,
  shuffle_mode integer DEFAULT 0,
  -- work programme, topic, course year (0 any) and term (0 any)
  cid integer,
  oid integer,
  eyid integer DEFAULT 0,
  tlid integer DEFAULT 0,
  answer text
);
CREATE INDEX enroll_questions_cid_idx ON enroll_questions (cid);
CREATE INDEX enroll_questions_parent_idx ON enroll_questions (id_parent);

-- Answer variants of a question or of a task; answer_group is the variant's
-- place in the list, for ordering questions the right place.
CREATE TABLE enroll_answers (
  id serial PRIMARY KEY,
  question integer NOT NULL,
  answer_text text,
  correct boolean DEFAULT false,
  answer_pos character varying(38),
  answer_group integer,
  value_num integer,
  answer_length integer,
  answer_html text,
  sel_start integer,
  sel_len integer
);
CREATE INDEX enroll_answers_question_idx ON enroll_answers (question);

-- A set of questions; a private set is shown to its author only.
CREATE TABLE questionset (
  id serial PRIMARY KEY,
  cid integer,
  name character varying(255),
  oid integer,
  tlid integer,
  eyid integer,
  private boolean DEFAULT false,
  author integer,
  description text,
  -- the least total points of the grades 5, 4 and 3
  ball5 integer,
  ball4 integer,
  ball3 integer,
  trying integer DEFAULT 1,
  shuffle_answers boolean DEFAULT false
);

CREATE TABLE questionset_content (
  id serial PRIMARY KEY,
  id_set integer NOT NULL,
  id_question integer NOT NULL,
  sortnum integer
);
CREATE INDEX questionset_content_set_idx ON questionset_content (id_set);

-- The learners' answers, written by the testing client: one row per answer;
-- archive is the number of the attempt.
CREATE TABLE question_answers (
  id serial PRIMARY KEY,
  question integer,
  questionset integer,
  mid integer,
  answer_id integer,
  answer_text text,
  answer_num integer,
  archive integer DEFAULT 1,
  received timestamp without time zone DEFAULT now()
);
CREATE INDEX question_answers_set_mid_idx ON question_answers (questionset, mid);

-- A teacher's verdict on one question of a learner's homework test.
CREATE TABLE question_result (
  id serial PRIMARY KEY,
  mid integer NOT NULL,
  hwid integer NOT NULL,
  question integer NOT NULL,
  questionset integer NOT NULL,
  score integer,
  correct boolean
);
CREATE UNIQUE INDEX question_result_key_idx ON question_result (mid, hwid, questionset, question);

-- Attestation sheets with their members, retake students and term grades;

-- student projects with reviews, diagnostic tests.

-- closed 1: the sheet is closed; root_jcid: the sheet a retake sheet repeats.
CREATE TABLE journalcertification (
  jcid serial PRIMARY KEY,
  jnumber character varying(50),
  closed integer DEFAULT 0,
  -- null (or 0) on a main sheet; the main sheet of a retake or early sheet
  root_jcid integer,
  f_qdm_weeks integer,
  f_qdm_schedule integer,
  whocreate integer,
  cid integer,
  -- 0, 1, ... the retakes, -1, -2, ... the early sheets; null or 0 on a main sheet
  retake integer,
  certdate date,
  gid integer,
  whencreate timestamp without time zone DEFAULT now(),
  -- 1 prints the sheet with the law-school layout
  template_JURV integer DEFAULT 0,
  -- 1 asks only the short signing of the sheet (no second chief, no title choice)
  template_ZEZ integer DEFAULT 0,
  rid integer,
  idcathedra integer,
  to_diplom integer DEFAULT 0
);

CREATE TABLE journalcertificationmembers (
  id serial PRIMARY KEY,
  jcid integer NOT NULL,
  mid integer,
  -- the kind of a member who is not one of the lesson's teachers; empty for those
  "teacherType" text
);

-- Changes of an exam sheet.
CREATE TABLE journalcertification_history (
  id serial PRIMARY KEY,
  jcid integer NOT NULL,
  changed timestamp without time zone DEFAULT now(),
  mid integer,
  note text,
  -- the date the exam sheet was moved to
  "date" date,
  -- why the sheet's date was moved
  reason text
);

-- The last sheet number given in a term (xp_get_jnumber_by_term); one row per
-- term, so that the sheets made by one statement get distinct numbers.
CREATE TABLE journalcertification_numbers (
  trmid integer PRIMARY KEY,
  last_number integer NOT NULL DEFAULT 0
);

CREATE TABLE jc_retake_students (
  id serial PRIMARY KEY,
  jcid integer NOT NULL,
  mid integer
);

CREATE TABLE term_grades (
  id_term_grades serial PRIMARY KEY,
  jcid integer,
  mid integer,
  grade text,
  mid_teacher integer,
  trmid integer,
  cid integer,
  trmtid integer,
  -- the journal's comment of a value without sheet (jcid 0)
  gradecomment text,
  grade_date timestamp without time zone DEFAULT now(),
  -- the date and retake number a sheet grade was given with
  "date" timestamp without time zone,
  retake integer
);

-- A written assignment of one learner (student) in one discipline (cid)
-- given by a teacher: type "1" to "4", the task, the learner's result text,
-- the issue and due dates, status 0 draft, 1 issued, 2 new, 3 done,
-- 4 closed, and the grade "2" to "5" (NULL: none).
CREATE TABLE xp_student_project (
  xp_key serial PRIMARY KEY,
  title character varying(500),
  student integer,
  teacher integer,
  type text,
  cid integer,
  task text,
  result text,
  issuedate date,
  duedate date,
  status integer,
  grade text
);

-- The reviews of a project by their author (mid), with their date and text.
CREATE TABLE xp_student_project_review (
  xp_key serial PRIMARY KEY,
  project integer NOT NULL,
  reviewer character varying(255),
  mid integer,
  reviewdate date,
  review text
);

-- Participants of theses; the graduates of a defence schedule
-- (vkr_protection_id) with their average grade, protocol number and defence
-- date.
CREATE TABLE vkr_people (
  id serial PRIMARY KEY,
  vkr integer,
  mid integer,
  vkr_protection_id integer,
  avg_grade integer,
  protocol_num character varying(50),
  protect_date date
);
CREATE INDEX vkr_people_protection_idx ON vkr_people (vkr_protection_id);

-- A schedule of thesis defences of a faculty in a term: the defence period,
-- the most defences a day and the average below which graduates are marked.
CREATE TABLE vkr_protection (
  id serial PRIMARY KEY,
  termid integer,
  idfaculty integer,
  begindate date,
  enddate date,
  graduatecount integer,
  protocolcount integer
);

-- The days on which a cathedra holds defences of a schedule.
CREATE TABLE vkr_schedule (
  id serial PRIMARY KEY,
  vkr_protection_id integer NOT NULL,
  idcathedra integer,
  sh_date date
);
CREATE INDEX vkr_schedule_protection_idx ON vkr_schedule (vkr_protection_id);

-- The question bank as the diagnostic tests read it: a question's name, text,
-- state (0 usable) and parent (null or 0 for a top-level question), its links
-- to the working programmes of a curriculum and the competences and
-- indicators each link checks.
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS q_name character varying(255);
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS question_text text;
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS status integer DEFAULT 0;
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS id_parent integer;

-- A bank question used by a working programme (curriculum_course).
CREATE TABLE curriculum_course_enroll_questions (
  id serial PRIMARY KEY,
  id_question integer NOT NULL,
  id_curriculum_course integer NOT NULL
);
CREATE INDEX curriculum_course_enroll_questions_cc_idx ON curriculum_course_enroll_questions (id_curriculum_course);
-- What a programme's question checks: curriculum_course_competences.id and
-- curriculum_course_indicators.id.
CREATE TABLE curriculum_course_question_results (
  id serial PRIMARY KEY,
  id_cc_question integer NOT NULL,
  -- 0 know, 1 be able, 2 master, 3 practical experience
  result_type integer,
  compet_code_id integer,
  indic_code_id integer
);
CREATE INDEX curriculum_course_question_results_q_idx ON curriculum_course_question_results (id_cc_question);

-- Categories of the holders of issued education documents.
CREATE TABLE docs_owner_kinds (
  oid serial PRIMARY KEY,
  owner_kind character varying(255)
);

-- The register of issued education documents: the holder (owner) and his
-- category, the kind, registration number, series and number of the
-- document and its supplement, the commission's decision and what the
-- document prints; need_diplom_grades 1 when it carries a list of
-- disciplines (docs_journal_disciplines).
CREATE TABLE docs_journal (
  djid serial PRIMARY KEY,
  owner integer,
  series character varying(20),
  nr character varying(20),
  owner_kind integer,
  doc_kind integer,
  registr_nr character varying(20),
  supplement_series character varying(20),
  supplement_nr character varying(20),
  date_issued date,
  "date_GAK" date,
  num_protocol character varying(20),
  chief_gak character varying(100),
  secretary character varying(100),
  "bossFIO" character varying(250),
  "Comment" character varying(200),
  is_duplicate integer DEFAULT 0,
  is_perfect integer DEFAULT 0,
  depart_series character varying(20),
  depart_number character varying(20),
  representative_fio character varying(100),
  "graduationCertificate" character varying(100),
  "trainingDirect" text,
  "trainingQualif" character varying(150),
  "additionalInf" text,
  educationlevel text,
  p_mastering_y integer,
  p_mastering_m integer,
  p_mastering_w integer,
  need_diplom_grades integer DEFAULT 0,
  idcurriculum integer,
  mpid integer
);
CREATE INDEX docs_journal_owner_idx ON docs_journal (owner);

-- The lines of a document's discipline list: type 1 disciplines, 3 course
-- works, 21 educational practice, 22 internship, above 21 the final
-- attestation; a grade name "-1" is none.
CREATE TABLE docs_journal_disciplines (
  id serial PRIMARY KEY,
  djid integer NOT NULL,
  type integer,
  discipline_id integer,
  discipline_credits character varying(20),
  discipline_quantity character varying(20),
  discipline_grade character varying(20),
  discipline_name text,
  discipline_grade_name character varying(100),
  discipline_course integer,
  discipline_semestr integer,
  means_education text,
  place_training text
);
CREATE INDEX docs_journal_disciplines_djid_idx ON docs_journal_disciplines (djid);

-- The state attestation commissions of a school year and their members:
-- staff (mid) or outside persons (mid NULL) with the position text; the
-- members are replaced as a whole on every save, id keeps their order.
CREATE TABLE gia_commissions (
  id serial PRIMARY KEY,
  commission_number character varying(20),
  school_year_id integer
);
CREATE TABLE gia_commission_members (
  id serial PRIMARY KEY,
  commission_id integer NOT NULL REFERENCES gia_commissions (id) ON DELETE CASCADE,
  mid integer,
  fio character varying(250),
  position character varying(250),
  whochange_mid integer,
  whenchange timestamp without time zone
);
CREATE INDEX gia_commission_members_commission_idx ON gia_commission_members (commission_id);
