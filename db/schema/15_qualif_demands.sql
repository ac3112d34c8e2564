-- Qualification demands of a military specialty and the disciplines,
-- practices and other requirements they name.
-- A working curriculum (РУП); d_num is its number.
CREATE TABLE qualif_demands (
  q_demand_id serial PRIMARY KEY,
  mpid integer,
  name character varying(255),
  d_num character varying(50)
);

CREATE TABLE q_demand_disciplines (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer,
  -- the volume the demand sets: hours and credit units
  hours numeric,
  labour_intensity numeric,
  dis_group_id integer
);

CREATE TABLE q_demand_practice (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer,
  tlid integer,
  hours numeric
);

-- The final attestation of a qualification demand, in its semester.
CREATE TABLE q_gos_attestat (
  id serial PRIMARY KEY,
  q_demand_id integer,
  tlid integer
);

CREATE TABLE q_demand_ovp (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer
);

CREATE TABLE q_demand_req (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer
);

CREATE TABLE q_demand_tsu (
  id serial PRIMARY KEY,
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
  confirmed boolean DEFAULT false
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
