-- Lesson monitoring: journal rows with their evaluation sheet; the
-- self-examination reports with their diagnostic works.
CREATE TABLE journal_monitoring (
  jmid serial PRIMARY KEY,
  lesson_date date,
  execmid integer,
  -- the inspected lesson: its date, group and discipline
  checkdate date,
  gid integer,
  checkcid integer,
  -- the lesson (qdm_schedule) the visit was made to
  f_sheid integer,
  f_week integer,
  rec_date timestamp without time zone DEFAULT now(),
  -- the inspected teacher; NULL: every teacher of the lesson
  controlled_mid integer,
  execmid_change_reason text,
  done boolean DEFAULT false,
  unplanned boolean DEFAULT false,
  "IsManagment" boolean DEFAULT false,
  checktext text,
  -- the inspected teacher's acknowledgement; never NULL, the journal negates it
  is_familiarize boolean NOT NULL DEFAULT false,
  familiarize_who integer,
  familiarize_when date
);

-- The evaluation sheet of an inspected lesson: one per journal row,
-- teacher and lesson type. eval1 ... eval29 hold the text of the chosen
-- entry ("0,5"), empty when not scored; common_eval 0..3, -1 saved without
-- a grade, NULL until first saved.
CREATE TABLE evaluation_sheet (
  id serial PRIMARY KEY,
  jmid integer NOT NULL,
  grade integer,
  mid integer,
  checker_mid integer,
  event_type_id integer,
  eval_date timestamp without time zone,
  eval1 character varying(10),
  eval2 character varying(10),
  eval3 character varying(10),
  eval4 character varying(10),
  eval5 character varying(10),
  eval6 character varying(10),
  eval7 character varying(10),
  eval8 character varying(10),
  eval9 character varying(10),
  eval10 character varying(10),
  eval11 character varying(10),
  eval12 character varying(10),
  eval13 character varying(10),
  eval14 character varying(10),
  eval15 character varying(10),
  eval16 character varying(10),
  eval17 character varying(10),
  eval18 character varying(10),
  eval19 character varying(10),
  eval20 character varying(10),
  eval21 character varying(10),
  eval22 character varying(10),
  eval23 character varying(10),
  eval24 character varying(10),
  eval25 character varying(10),
  eval26 character varying(10),
  eval27 character varying(10),
  eval28 character varying(10),
  eval29 character varying(10),
  common_eval integer,
  positive_aspects text,
  disadvantages text,
  recommendations text
);
CREATE INDEX evaluation_sheet_jmid ON evaluation_sheet (jmid);

-- The states of the lesson-control journal ("Действующий", "Закрыт").
CREATE TABLE journal_monitoring_options (
  jmoptid serial PRIMARY KEY,
  title character varying(255),
  state character varying(50),
  sort integer
);

-- One self-examination report per school year (syid) and military
-- specialty (mpid) of the graduating groups; correct: "Соответствует".
CREATE TABLE self_examination (
  id serial PRIMARY KEY,
  title character varying(255),
  syid integer,
  mpid integer,
  correct boolean DEFAULT false
);

-- A learner's (mid of group gid) result of the diagnostic work of a report.
CREATE TABLE diagnostic_work (
  id serial PRIMARY KEY,
  se_id integer NOT NULL,
  gid integer,
  mid integer,
  res integer
);

-- The kinds of control a plan row names (f_stdyctrlgraph.control_kind = code).
CREATE TABLE xp_control_kind (
  id serial PRIMARY KEY,
  name character varying(255),
  code integer,
  is_active boolean DEFAULT true
);
