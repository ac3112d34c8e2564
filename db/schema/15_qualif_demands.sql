-- Qualification demands of a military specialty and the disciplines,
-- practices and other requirements they name.
-- A working curriculum (РУП); d_num is its number.
CREATE TABLE qualif_demands (
  q_demand_id serial PRIMARY KEY,
  mpid integer,
  name character varying(255),
  d_num character varying(50),
  -- the demand's date; the timetable import takes only dated demands
  d_date date
);

-- The disciplines of a demand; for a second-generation demand also its
-- cycles and groups entered directly. labour_intensity is in credit units
-- (the hours for generation 2), split into a basic and a variable part.
CREATE TABLE q_demand_disciplines (
  q_discipline_id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer,
  hours integer,
  labour_intensity numeric,
  dis_group_id integer,
  dis_cycle_id integer,
  base_labour numeric,
  var_labour numeric,
  base_hours integer,
  var_hours integer,
  compet_code_id integer
);
CREATE INDEX q_demand_disciplines_q_demand_idx ON q_demand_disciplines (q_demand_id);

CREATE TABLE q_demand_practice (
  q_practice_id serial PRIMARY KEY,
  q_demand_id integer,
  practice_type integer,
  cid integer,
  eyid integer,
  tlid integer,
  weeks_duration numeric,
  study_place text,
  laborcontent numeric,
  hours integer
);

-- The final attestation of a qualification demand, in its semester.
CREATE TABLE q_gos_attestat (
  q_attestat_id serial PRIMARY KEY,
  q_demand_id integer,
  tlid integer,
  q_att_demands text,
  laborcontent numeric,
  weeks numeric,
  hours integer,
  -- per discipline of att_disciplines, × 1000: weeks (days as sixths), and
  -- credits or hours by the demand's unit
  dis_weeks integer[],
  dis_labour integer[],
  dis_hours integer[]
);

CREATE TABLE q_demand_ovp (
  q_ovp_id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer,
  compet_code_id integer
);

CREATE TABLE q_demand_req (
  q_req_id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer,
  labour_intensity numeric,
  compet_code_id integer
);

CREATE TABLE q_demand_tsu (
  q_tsu_id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer
);

-- The curriculum list and its copy dialog: the date and the state of a working curriculum.
ALTER TABLE qualif_demands ADD COLUMN IF NOT EXISTS d_date date;
-- 2 and 3 are not offered to a copy
ALTER TABLE qualif_demands ADD COLUMN IF NOT EXISTS state integer;

-- The time budget of a working curriculum, one row per course year: weeks,
-- hours and credit units of theory, sessions, practices and the final
-- attestation.
CREATE TABLE qualif_summary (
  id serial PRIMARY KEY,
  q_demand_id integer,
  eyid integer,
  weeks_total numeric,
  theory numeric,
  holiday numeric,
  labour numeric,
  weeks_oop numeric,
  scheduled_labour numeric,
  scheduled_weeks numeric,
  scheduled_hours numeric,
  auditori_hours numeric,
  independ_hours numeric,
  exam_labour numeric,
  exam_weeks numeric,
  exam_hours numeric,
  practice_labour numeric,
  practice_weeks numeric,
  practice_hours numeric,
  gia_labour numeric,
  gia_weeks numeric,
  gia_hours numeric,
  reserve numeric,
  training_weeks numeric,
  training_hours numeric,
  confirmed integer DEFAULT 0
);
CREATE INDEX qualif_summary_q_demand_idx ON qualif_summary (q_demand_id);

-- The academic calendar of a working curriculum: a process (processes.pid)
-- for a number of weeks from a week and weekday of a course year.
CREATE TABLE q_demand_processes (
  qpid serial PRIMARY KEY,
  q_demand integer,
  process integer,
  weeks numeric,
  week_start integer,
  day_of_week integer,
  eyid integer,
  title integer,
  hours integer,
  tlid integer,
  units numeric
);
CREATE INDEX q_demand_processes_q_demand_idx ON q_demand_processes (q_demand);

-- The kind of the final attestation (qdm_FinalCert) and the disciplines it covers.
ALTER TABLE q_gos_attestat ADD COLUMN IF NOT EXISTS attestat_type_id integer;
ALTER TABLE q_gos_attestat ADD COLUMN IF NOT EXISTS att_disciplines integer[];
-- The volume the demand sets for its field exits and all-arms training.
ALTER TABLE q_demand_tsu ADD COLUMN IF NOT EXISTS labour_intensity numeric;
ALTER TABLE q_demand_ovp ADD COLUMN IF NOT EXISTS labour_intensity numeric;
ALTER TABLE q_demand_ovp ADD COLUMN IF NOT EXISTS hours numeric;

-- The KT project the demand follows, the academic hours of one credit unit,
-- the name of its imported file and the standard's time budget total.
ALTER TABLE qualif_demands ADD COLUMN IF NOT EXISTS kt_project_id integer;
ALTER TABLE qualif_demands ADD COLUMN IF NOT EXISTS intensity_unit_hrs integer DEFAULT 36;
ALTER TABLE qualif_demands ADD COLUMN IF NOT EXISTS file_name text;
ALTER TABLE qualif_demands ADD COLUMN IF NOT EXISTS st_time_budget numeric;

-- The volumes a KT project sets for the generalised disciplines, in
-- ten-thousandths of a credit unit; labour_to is the upper bound of a range.
CREATE TABLE kt_metacourses (
  id serial PRIMARY KEY,
  kt_project integer,
  meta_course integer,
  dis_group_id integer DEFAULT 0,
  labour integer,
  labour_to integer DEFAULT 0
);
CREATE INDEX kt_metacourses_kt_project_idx ON kt_metacourses (kt_project);

-- The length in days of each term of a qualification demand, and the term
-- a summary row is for (null: every term of its course year); the
-- academic calendars read them.
CREATE TABLE IF NOT EXISTS q_demand_semester (
  id serial PRIMARY KEY,
  q_demand_id integer,
  tlid integer,
  day_length integer
);
ALTER TABLE qualif_summary ADD COLUMN IF NOT EXISTS tlid integer;

-- Specialties taught together on a course: stream_num numbers the streams
-- of one school year.
CREATE TABLE streams (
  id serial PRIMARY KEY,
  mpid integer,
  year integer,
  school_year integer,
  stream_num integer
);
CREATE INDEX streams_school_year_idx ON streams (school_year, year);

-- The planned numbers of streams, groups and subgroups of one specialty
-- (type 1, profid = mpid) or stream (type 2, profid = stream number) on a
-- course of a level in a school year.
CREATE TABLE stream_distributions (
  id serial PRIMARY KEY,
  school_year integer,
  type integer,
  ps_id integer,
  profid integer,
  kurs integer,
  cnt_stream integer,
  cnt_group integer,
  cnt_less integer,
  cnt_15 integer,
  cnt_8 integer
);
CREATE INDEX stream_distributions_school_year_idx ON stream_distributions (school_year);
