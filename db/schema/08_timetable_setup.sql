-- Study weeks and their terms.

-- A named date range of one calendar week with the timetable variants that
-- apply in it; day_start and day_end count weekdays from 0 (see weekday()).
CREATE TABLE qdm_weeks (
  week_id serial PRIMARY KEY,
  week_name character varying(255),
  calendar_name character varying(255),
  week_comment text,
  wstart_date date,
  wend_date date,
  day_start integer,
  day_end integer,
  sh_var_id integer,
  pers_sh_var_id integer,
  do_sh_var_id integer
);

-- The weeks of a term.
CREATE TABLE term_weeks (
  tw_id serial PRIMARY KEY,
  week_id integer NOT NULL,
  trmid integer NOT NULL,
  sh_var_id integer,
  weekname character varying(255),
  num integer
);
CREATE INDEX term_weeks_trmid_idx ON term_weeks (trmid);

-- The term-limit periods (term_limits.id) a week falls into.
CREATE TABLE ind_term_weeks (
  id serial PRIMARY KEY,
  week_id integer NOT NULL,
  trimid integer NOT NULL
);
CREATE INDEX ind_term_weeks_week_idx ON ind_term_weeks (week_id);

-- Timetable variants; s_year_id null is a variant of no school year. A
-- variant saved by the planner points at its generation record. name is read
-- by the calendar list of the main window.
CREATE TABLE qdm_schedule_variants (
  sh_var_id serial PRIMARY KEY,
  name character varying(255),
  sh_var_name character varying(255),
  s_year_id integer,
  sh_var_comments text,
  f_qdm_schedule_variants_master integer
);

-- One run of the automatic planner: the term it planned and when.
CREATE TABLE qdm_schedule_variants_master (
  f_qdm_schedule_variants_master serial PRIMARY KEY,
  f_terms integer,
  gen_timestamp timestamp without time zone DEFAULT now()
);

-- The calendar of the teaching process of one term: status 0 new, 1
-- approved, 2 archived, each with its date; in_schedule 1 once the
-- timetable follows it.
CREATE TABLE schedule_calendar (
  id_si serial PRIMARY KEY,
  title character varying(255),
  term_id integer,
  status integer DEFAULT 0,
  create_date timestamp without time zone,
  sign_date timestamp without time zone,
  archive_date timestamp without time zone,
  sign_mid integer,
  approve_mid integer,
  in_schedule integer DEFAULT 0
);
CREATE INDEX schedule_calendar_term_idx ON schedule_calendar (term_id);

CREATE TABLE qdm_do_schedule_variants (
  sh_var_id serial PRIMARY KEY,
  sh_var_name character varying(255),
  s_year_id integer,
  sh_var_comments text
);

CREATE TABLE schedule_calendar_dates (
  id serial PRIMARY KEY,
  id_si integer,
  gid integer,
  date_from date,
  date_to date,
  process_id integer,
  transfer_term integer DEFAULT 0
);
CREATE INDEX schedule_calendar_dates_si_idx ON schedule_calendar_dates (id_si, gid);

CREATE TABLE calendar_group_dates (
  id serial PRIMARY KEY,
  cg_assign integer,
  date_from date,
  date_to date,
  process_id integer,
  id_si integer,
  transfer_term integer
);

-- Timetable moves, personal lessons of learners and the teachers of additional education.
CREATE TABLE qdm_schedule_jump (
  id serial PRIMARY KEY,
  sheid integer,
  mid integer,
  jump_date date
);
CREATE TABLE qdm_schedule_students (
  sheid serial PRIMARY KEY,
  sh_var_id integer,
  day_of_week integer,
  period integer,
  cid integer,
  student_mid integer,
  teacher1_mid integer,
  teacher2_mid integer,
  -- 0 the whole pair, 1 its first hour, 2 its second hour
  xp_part integer DEFAULT 0
);
CREATE TABLE dop_teachers (
  id serial PRIMARY KEY,
  mid integer
);
CREATE TABLE dop_sheduleteachers (
  id serial PRIMARY KEY,
  sheid integer,
  teacher integer
);

-- Kinds of absence that the absence marks among the grade values name.
-- sort is the display order; entry 1 is fixed and always last.
CREATE TABLE absent_type (
  atid serial PRIMARY KEY,
  title character varying(50),
  sort integer
);

-- States of a lesson (replacement, cancellation ...) with the colour the
-- timetable grids give it ($00BBGGRR).
CREATE TABLE study_states (
  st_state_id serial PRIMARY KEY,
  study_state character varying(100),
  state_color integer
);

-- The order in which a user wants the groups of a school year shown in the
-- weekly timetable editor.
CREATE TABLE sh_group_display_order (
  id serial PRIMARY KEY,
  gid integer NOT NULL,
  school_year integer NOT NULL,
  mid integer NOT NULL,
  sort_pos integer
);
CREATE INDEX sh_group_display_order_user_idx ON sh_group_display_order (mid, school_year);

-- Restrictions the timetable respects: a term, a date range inside it, the
-- weekdays (1 Monday .. 6 Saturday) and the pairs (periods.lid) as integer
-- arrays, null when none is marked. The planner reads them as busy pairs.
CREATE TABLE schedule_teachers (
  id_st serial PRIMARY KEY,
  term_id integer,
  day_of_week integer[],
  period_id integer[],
  begin_date date,
  end_date date,
  reason_id integer,
  mid integer
);
CREATE INDEX schedule_teachers_term_idx ON schedule_teachers (term_id);
-- With reason 13 the room is reserved for the group gid and discipline cid
-- (null with every other reason): such a row is no busy room.
CREATE TABLE schedule_rooms (
  id_sr serial PRIMARY KEY,
  term_id integer,
  day_of_week integer[],
  period_id integer[],
  begin_date date,
  end_date date,
  reason_id integer,
  rid integer,
  gid integer,
  cid integer
);
CREATE INDEX schedule_rooms_term_idx ON schedule_rooms (term_id);
-- type 0: the group gid (-1 all groups) may not be scheduled; 1: lesson times
-- of the lesson kind event_tools_id of the stream plan id_ctp
-- (complex_thematic_planning_stream.id_ctps); 2: the same of the group plan
-- id_ctp (complex_thematic_planning.id_ctp).
CREATE TABLE schedule_groups (
  id_sg serial PRIMARY KEY,
  term_id integer,
  day_of_week integer[],
  period_id integer[],
  begin_date date,
  end_date date,
  reason_id integer,
  "type" integer DEFAULT 0,
  gid integer,
  id_ctp integer,
  event_tools_id integer
);
CREATE INDEX schedule_groups_term_idx ON schedule_groups (term_id);
