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

CREATE TABLE evaluation_sheet (
  id serial PRIMARY KEY,
  jmid integer NOT NULL,
  grade integer
);

CREATE TABLE self_examination (
  id serial PRIMARY KEY,
  title character varying(255)
);

CREATE TABLE diagnostic_work (
  id serial PRIMARY KEY,
  se_id integer NOT NULL
);

-- The control plan of lesson monitoring: a lesson to be inspected and the
-- teacher who must give it.
CREATE TABLE f_stdyctrlgraph (
  id serial PRIMARY KEY,
  sheid integer,
  f_people_tchr integer,
  control_date date,
  f_people_ctrl integer,
  -- the group and the discipline of the inspected lesson
  f_groupname integer,
  f_courses integer
);
