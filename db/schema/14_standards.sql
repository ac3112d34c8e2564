-- Educational standards and competences.

-- The full name is levelname: the queries join this table to others with
-- an unqualified "name".
CREATE TABLE education_levels (
  ideducationlevel serial PRIMARY KEY,
  levelname character varying(255),
  shortname character varying(50),
  -- the short title the lists show ("ВО", "СПО", "ДПО")
  title character varying(50)
);

-- The programmes by education level and learner category.
CREATE TABLE preparation_structure (
  ps_id serial PRIMARY KEY,
  education_level integer,
  shortname character varying(50),
  category character varying(100),
  name character varying(255),
  listener_category integer,
  -- the level as the timetable's curriculum dialogs show it
  abbreviation character varying(50),
  -- the level in the all-Russian classifier (okin.idokin)
  okin integer
);

-- Educational programmes (standards) of a programme structure.
CREATE TABLE edu_direction (
  edu_direct_id serial PRIMARY KEY,
  ps_id integer,
  name character varying(255),
  active integer DEFAULT 1,
  program_name character varying(500),
  training_direct_id integer,
  dir_reg_num character varying(50),
  program_level integer,
  "Gen_GOS" character varying(20),
  -- true while the standard is in force
  dir_state boolean DEFAULT true,
  dir_reg_date date,
  specialization character varying(500),
  -- the entry of pek_okso (by code) the standard trains for
  code character varying(20),
  p_mastering_y integer,
  p_mastering_m integer,
  science_specialization integer,
  -- the education profile a graduate's personal file takes
  f_education_profiles integer
);

-- Civil training directions; okso is the key of their c_okso entry.
CREATE TABLE training_directions (
  training_direct_id serial PRIMARY KEY,
  training_index character varying(20),
  code character varying(20),
  training_direct character varying(500),
  parentGroupName character varying(100),
  qualification character varying(100),
  okso integer,
  "Gen_GOS" character varying(20),
  science_spec integer,
  -- the direction's specialisation, printed under it in the plans
  specialization character varying(500)
);

CREATE TABLE competence_category (
  id serial PRIMARY KEY,
  title character varying(150),
  sorting integer
);

-- codetype: 0 typical, 1 standard, 2 qualification requirements, 3 programme.
CREATE TABLE competence_codes (
  compet_code_id serial PRIMARY KEY,
  compet_code character varying(50),
  codetype integer DEFAULT 0,
  study_result text,
  category integer,
  know text,
  be_able text,
  have text,
  experience text,
  -- the directions, KT projects or levels the competence belongs to, by codetype
  link_fgos integer[],
  mainfeature integer,
  domainfeature integer
);

-- Indicators of achievement of a competence.
CREATE TABLE competence_indicators (
  id serial PRIMARY KEY,
  compet_code_id integer,
  code character varying(50),
  name text,
  study_result text,
  know text,
  be_able text,
  have text,
  experience text
);

CREATE TABLE prep_struc_category (
  cid serial PRIMARY KEY,
  name character varying(255)
);

-- The requirement rows of a standard: disciplines with their hours (second
-- generation), disciplines, groups and modules with their labour intensity.
-- No foreign key: a standard's rows go with it through its table rules.
CREATE TABLE direct_demand_2 (
  direct_demand2_id serial PRIMARY KEY,
  edu_direct_id integer,
  cid integer,
  hours_total integer
);

CREATE TABLE direct_demand_3 (
  direct_demand3_id serial PRIMARY KEY,
  edu_direct_id integer,
  cid integer,
  labour_intensity numeric,
  compet_code_id integer
);

CREATE TABLE direct_demand_3a (
  direct_demand3a_id serial PRIMARY KEY,
  edu_direct_id integer,
  discipline_group integer,
  labour_intensity1 numeric,
  labour_intensity2 numeric,
  range boolean,
  -- the form's temporary id of a new row while the save runs
  tmp_code integer
);

CREATE TABLE direct_demand_modules (
  id serial PRIMARY KEY,
  edu_direct_id integer,
  c_edcycle integer,
  dis_group_id integer,
  labour_intensity1 numeric,
  labour_intensity2 numeric
);

-- Documents of the higher school and the training directions they cover.
-- Licences, charters and other documents of the institution; c_type_doc 1
-- is a licence.
CREATE TABLE f_doc_hs (
  f_doc_hs serial PRIMARY KEY,
  name character varying(100),
  c_type_doc integer,
  num character varying(40),
  date date,
  num_seria character varying(10),
  num_ser_n character varying(30),
  -- the issuing organisation; the end of validity (null: none); 1 in force
  name_org character varying(100),
  date_end date,
  stat integer,
  -- the decision a licence rests on
  reason_lic character varying(500)
);
-- The kinds of documents; 1 is the licence.
CREATE TABLE f_doc_hs_types (
  id serial PRIMARY KEY,
  title character varying(100),
  sorting integer
);

-- The training directions a document covers; the greatest key is the latest link.
CREATE TABLE l_doc_hs_train_dir (
  f_doc_hs integer NOT NULL,
  f_training_directions integer NOT NULL,
  l_doc_hs_train_dir serial PRIMARY KEY,
  -- the level of the programme and its period of study in years
  f_preparation_structure integer,
  period numeric
);

-- Curriculum-side dictionaries: the specialty classifier and the register of
-- professions and qualifications the standards name.
-- Four classifier versions (1..4) as trees; id_group is the parent entry.
CREATE TABLE c_okso (
  id serial PRIMARY KEY,
  version integer,
  code character varying(20),
  title character varying(500),
  qualification character varying(255),
  qualif_code character varying(20),
  id_group integer,
  level integer
);
CREATE INDEX c_okso_id_group_idx ON c_okso (id_group);

CREATE TABLE pek_okso (
  code character varying(20) PRIMARY KEY,
  number character varying(20),
  name character varying(500),
  classificationname character varying(255)
);

-- The preparation-structure and FGT record forms: the level's duration, place and classifier level, preparation levels, the programme's FGT data and block requirements.
ALTER TABLE preparation_structure ADD COLUMN IF NOT EXISTS abbreviation character varying(10);
ALTER TABLE preparation_structure ADD COLUMN IF NOT EXISTS period_year character varying(1);
ALTER TABLE preparation_structure ADD COLUMN IF NOT EXISTS period_month character varying(2);
ALTER TABLE preparation_structure ADD COLUMN IF NOT EXISTS period_week character varying(2);
ALTER TABLE preparation_structure ADD COLUMN IF NOT EXISTS place integer;
ALTER TABLE preparation_structure ADD COLUMN IF NOT EXISTS preparation_level integer;
ALTER TABLE preparation_structure ADD COLUMN IF NOT EXISTS okin_level character varying(70);
CREATE TABLE IF NOT EXISTS preparation_level (
  idpreparationlevel serial PRIMARY KEY,
  title character varying(255),
  order_lvl integer
);
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS dir_reg_date date;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS science_specialization integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS p_mastering_y integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS p_mastering_m integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS p_mastering_w integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS hours_total integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS labour_intensity double precision;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS "EduForm" character varying(50);
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS security character varying(50);
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS description text;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS specialization character varying(500);
ALTER TABLE competence_codes ADD COLUMN IF NOT EXISTS link_fgos integer[];
-- The competence picker: competences of meta-courses and their disciplines, the features.
CREATE TABLE competence_codes_meta_courses (
  id serial PRIMARY KEY,
  competence_code_id integer,
  meta_course_id integer
);
-- The generalised disciplines and the courses in which an achievement
-- indicator is attained.
CREATE TABLE competence_indicator_meta_courses (
  id serial PRIMARY KEY,
  meta_course_id integer,
  competence_indicator_id integer
);
CREATE TABLE competence_indicator_courses (
  id serial PRIMARY KEY,
  cid integer,
  competence_indicator_id integer
);
CREATE TABLE competence_codes_courses (
  id serial PRIMARY KEY,
  compet_code_id integer,
  cid integer
);
CREATE TABLE IF NOT EXISTS direct_demand_3b (
  direct_demand3b_id serial PRIMARY KEY,
  edu_direct_id integer,
  discipline_block integer,
  labour_intensity1 numeric,
  labour_intensity2 numeric,
  range boolean,
  base_intensity_from numeric,
  base_intensity_to numeric,
  var_intensity_from numeric,
  var_intensity_to numeric,
  -- the form's temporary id of a new row while its links are written
  tmp_code integer
);
CREATE TABLE IF NOT EXISTS competence_codes_direct_demand_3b (
  id serial PRIMARY KEY,
  dd3_id integer,
  cc_id integer
);
-- The competence codes of a group requirement (direct_demand_3a).
CREATE TABLE IF NOT EXISTS competence_codes_direct_demand_3a (
  id serial PRIMARY KEY,
  dd3_id integer,
  cc_id integer
);
-- Values of small lists; value_group 1 the main features, 2 the domain features of competences.
CREATE TABLE xp_list_values (
  xp_list_values serial PRIMARY KEY,
  value_group integer,
  value character varying(255),
  sorting integer
);
-- The standard record form: period in weeks, year load, requirements by
-- competences, the qualification-requirement time budget and the staff shares.
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS time_of_development numeric;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS year_load numeric;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS by_competences boolean;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS kt_code character varying(20);
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS kt_appr_date date;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS theoretical_training integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS holidays integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS kt_time integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS oop_load integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS holidays_w3 integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS reserve integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS sessions_count integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS study_training integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS practical_training integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS state_sertification integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS total_ze integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS discipline_dop integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS reserve_hrs integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS teaching_load integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS auditorium_min integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS auditorium_max integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS vacation_time integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS vacation_time_w integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS base_part integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS military_load integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS ranked_all integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS doctors_all integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS equal_all integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS doctors_pro integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS teachers_org integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS ranked_adj integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS experience_adj integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS teachers_dir integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS ranked_pro integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS teachers_pro integer;
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS equivalent_ranked boolean;
-- The discipline a competence code was imported with.
ALTER TABLE competence_codes ADD COLUMN IF NOT EXISTS cid integer;
-- Additional-education programmes: the prefix of their competence codes and
-- the kind of programme (1 advanced training, 2 professional retraining).
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS prefix_comp character varying(10);
ALTER TABLE edu_direction ADD COLUMN IF NOT EXISTS program_type integer;
-- The types of professional tasks offered for a classifier code (c_okso.id),
-- and those ticked for a standard: offered ones name their row in
-- preloaded_id, own ones are custom.
CREATE TABLE training_direction_prof_task_types (
  id serial PRIMARY KEY,
  task_type_text text,
  c_okso integer
);
CREATE INDEX training_direction_prof_task_types_okso_idx ON training_direction_prof_task_types (c_okso);
CREATE TABLE edu_direct_prof_task_types (
  id serial PRIMARY KEY,
  edu_direct_id integer,
  task_type_text text,
  is_custom boolean,
  is_selected boolean,
  preloaded_id integer
);
CREATE INDEX edu_direct_prof_task_types_edu_direct_idx ON edu_direct_prof_task_types (edu_direct_id);
-- The institution's annual teaching-load norm (hours) of a discipline type
-- at an education level; a missing pair has none.
CREATE TABLE c_load_type_level (
  discipline_type integer NOT NULL,
  ideducationlevel integer NOT NULL,
  load integer,
  PRIMARY KEY (discipline_type, ideducationlevel)
);
-- Programme passports: the weight of a discipline in a competence of a
-- qualification demand for an intake year, in ten-thousandths (10000 = 1).
CREATE TABLE comp_course_cur (
  id serial PRIMARY KEY,
  compet_code_id integer,
  cid integer,
  syid integer,
  q_demand_id integer,
  value integer
);
CREATE INDEX comp_course_cur_demand_idx ON comp_course_cur (q_demand_id, syid, compet_code_id);
-- The intake years and military specialties for which a generalised
-- discipline is an entrance exam.
CREATE TABLE l_metacourse_exam (
  id serial PRIMARY KEY,
  meta_course integer,
  study_year integer,
  mil_prof integer
);
CREATE INDEX l_metacourse_exam_meta_course_idx ON l_metacourse_exam (meta_course);
