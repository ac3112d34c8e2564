-- The timetable: one row per lesson of a timetable variant, in a week day
-- and period, with its main group, teachers and rooms; lessons of
-- additional education; grades given in lessons.
CREATE TABLE qdm_schedule (
  sheid serial PRIMARY KEY,
  sh_var_id integer,
  day_of_week integer,
  period integer,
  extra_periods integer[],
  gid integer,
  cid integer,
  teacher_mid integer[],
  rid integer[],
  -- the theme of the discipline structure the lesson is on
  f_organizations integer,
  -- academic hours; more than 2 continues into the extra periods
  hours integer DEFAULT 2,
  -- 0 the whole pair, 1 its first hour, 2 its second hour
  xp_part integer DEFAULT 0,
  pair_type_id integer,
  st_state_id integer,
  st_cancel_id integer,
  teacher_mid_before_replace integer[],
  idcathedra integer,
  is_webinar integer DEFAULT 0,
  retake integer DEFAULT 0,
  title text,
  course_tema_detail_id integer,
  lesson_num integer
);
CREATE INDEX qdm_schedule_sh_var_idx ON qdm_schedule (sh_var_id);

CREATE TABLE qdm_do_schedule (
  sheid serial PRIMARY KEY,
  sh_var_id integer,
  gid integer,
  lesson_date date,
  day_of_week integer,
  period integer,
  extra_periods integer[],
  cid integer,
  teacher_mid integer[],
  rid integer[],
  f_organizations integer,
  hours integer DEFAULT 2,
  xp_part integer DEFAULT 0,
  pair_type_id integer,
  st_state_id integer,
  st_cancel_id integer,
  teacher_mid_before_replace integer[],
  idcathedra integer,
  is_webinar integer DEFAULT 0,
  retake integer DEFAULT 0,
  title text,
  course_tema_detail_id integer,
  lesson_num integer
);

-- Locks of the timetable editors: the variants and groups a user edits in
-- one program (client of the data service); flag 1 taken, 0 free for reuse.
CREATE TABLE sh_var_lock (
  id serial PRIMARY KEY,
  sh_var_id integer[],
  gid integer[],
  flag integer DEFAULT 0,
  userid integer DEFAULT 0,
  clientid integer,
  confirm timestamp without time zone
);


-- Settings of the timetable editor.

-- A teacher's hours with a group (or a subgroup) in one discipline and term.
CREATE TABLE xp_teacher_group_course (
  xp_key serial PRIMARY KEY,
  mid integer NOT NULL,
  cid integer NOT NULL,
  gid integer NOT NULL,
  hours numeric,
  trmid integer NOT NULL
);

CREATE INDEX xp_teacher_group_course_mid_idx ON xp_teacher_group_course (mid);

CREATE INDEX xp_teacher_group_course_trmid_idx ON xp_teacher_group_course (trmid);

-- Teachers' rooms and hours, grades and attendance of lessons, personal timetables and their grades.
-- room is the rooms.rid; the settings form writes it as a quoted literal.
CREATE TABLE xp_teacher_room (
  xp_key serial PRIMARY KEY,
  teacher integer,
  room integer
);
-- A teacher's wish for a pair: dayofweek 1..6, period periods.lid, value
-- -2, -1, 1 or 2 (0 is not stored).
CREATE TABLE xp_teachers2time (
  mid integer,
  dayofweek integer,
  period integer,
  value integer
);
CREATE INDEX xp_teachers2time_mid_idx ON xp_teachers2time (mid);
-- The difficulty of a discipline (by its name without digits) for a top-level group.
CREATE TABLE xp_groups2course (
  gid integer,
  coursename character varying(255),
  value integer
);
CREATE TABLE qdm_sh_grades_comments (
  id serial PRIMARY KEY,
  sheid integer,
  student_mid integer,
  creator_mid integer,
  comment text
);
CREATE TABLE qdm_sh_grades_student (
  id serial PRIMARY KEY,
  sheid integer,
  student_mid integer,
  grade text
);
CREATE TABLE qdm_sh_presence (
  id serial PRIMARY KEY,
  sheid integer,
  student_mid integer,
  teacher_mid integer,
  presence integer
);
CREATE TABLE qdm_ind_sh_grades (
  id serial PRIMARY KEY,
  sheid integer,
  student_mid integer,
  teacher_mid integer,
  grade text,
  week_id integer
);
CREATE TABLE qdm_do_sh_grades (
  id serial PRIMARY KEY,
  sheid integer,
  student_mid integer,
  teacher_mid integer,
  grade text,
  week_id integer
);
CREATE TABLE qdm_do_homework (
  id serial PRIMARY KEY,
  sheid integer,
  teacher_mid integer,
  task text,
  week_id integer
);

-- The disciplines a room serves.
CREATE TABLE rooms2course (
  rid integer NOT NULL,
  cid integer NOT NULL,
  PRIMARY KEY (rid, cid)
);
-- The themes of the discipline structure a lesson of a week is planned on.
CREATE TABLE qdm_schedule_modules (
  sh_mod_id serial PRIMARY KEY,
  sheid integer NOT NULL,
  week_id integer NOT NULL,
  module_id integer NOT NULL,
  -- the lesson kind the journal set for the topic; 0 none
  event_type integer DEFAULT 0,
  -- what the record describes; the lesson topic editor writes 'module'
  module_type character varying(20),
  work_count integer DEFAULT 0,
  hw_text text,
  iscontrol integer DEFAULT 0,
  issecret boolean DEFAULT false,
  lesson_number integer,
  isopen boolean DEFAULT false,
  isdiagnostic boolean DEFAULT false,
  course_tema_detail integer,
  goal text,
  tema character varying(250),
  books text,
  equipment text,
  test_equipment text,
  tema_num character varying(20),
  additional_books text,
  official_books text,
  questions text,
  methodical text,
  teacher_comments text
);
CREATE TABLE qdm_do_schedule_modules (
  sh_mod_id serial PRIMARY KEY,
  sheid integer NOT NULL,
  week_id integer NOT NULL,
  module_id integer NOT NULL
);
