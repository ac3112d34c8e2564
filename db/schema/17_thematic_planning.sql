-- Thematic planning. The topics of a discipline (organizations) are kept by
-- the discipline structure of the curricula (06_curricula.sql).

-- Complex thematic plans of a course of study for a group and term, with
-- their grouping of lesson kinds, notes, scheduled hours and items.
CREATE TABLE complex_thematic_planning (
  id_ctp serial PRIMARY KEY,
  title character varying(255),
  gid integer,
  id_curriculum_course integer,
  id_termslist integer,
  id_term integer,
  id_school_year integer,
  -- weeks from the term's first week (0 the first) before the plan starts
  start_from_week integer DEFAULT 0,
  -- 1 in force (a work programme is not archived while one refers to it)
  status integer
);

-- Stream thematic plans: one plan for several groups, each group with its
-- working programme and semester.
CREATE TABLE complex_thematic_planning_stream (
  id_ctps serial PRIMARY KEY,
  title character varying(255),
  id_termslist integer,
  id_term integer,
  status integer,
  id_event_type integer[],
  start_from_week integer DEFAULT 0,
  step_in_weeks integer DEFAULT 0
);

-- The lessons of a stream plan's study scheme; "order" is 1-based, -1 marks
-- the rows a running save is about to replace.
CREATE TABLE complex_thematic_planning_stream_items (
  id_ctpsi serial PRIMARY KEY,
  id_ctps integer NOT NULL,
  event_tools_id integer,
  oid integer,
  hours numeric,
  "order" integer,
  -- the set of stream organisations the lessons follow
  ctpso_group integer,
  hours_per_lesson numeric,
  works integer,
  -- 1 a milestone check
  checked_work integer
);

-- The member groups of a stream, each with its programme and thematic plan;
-- is_main 1 for the stream's own programme, -1 as the generation writes it.
-- tlid: the semester the term rules read.
CREATE TABLE complex_thematic_planning_stream_groups (
  id_ctpsg serial PRIMARY KEY,
  id_ctps integer NOT NULL,
  gid integer,
  id_curriculum_course integer,
  course_tema_plan integer,
  is_main integer,
  tlid integer
);
-- The topic lists (organizations) each set of a stream's groups follows.
CREATE TABLE complex_thematic_planning_stream_organizations (
  id_ctpso serial PRIMARY KEY,
  id_ctps integer NOT NULL,
  id_curriculum_course integer,
  ctpso_group integer,
  oid integer,
  course_tema_detail integer
);

-- Proposals on a stream plan by their authors.
CREATE TABLE complex_thematic_planning_stream_notes (
  ctpsn_id serial PRIMARY KEY,
  id_ctps integer NOT NULL,
  mid integer,
  note text,
  "date" timestamp
);

CREATE TABLE complex_thematic_planning_grouping (
  id serial PRIMARY KEY,
  id_ctp integer NOT NULL,
  id_event_type integer,
  grouping_type integer
);

-- Proposals on scheduling a group plan by their authors.
CREATE TABLE complex_thematic_planning_notes (
  id_ctpn serial PRIMARY KEY,
  id_ctp integer NOT NULL,
  mid integer,
  note character varying(250),
  date timestamp
);

-- Hours of a lesson kind to put into the timetable, whole hours.
CREATE TABLE complex_thematic_planning_sheduled (
  id serial PRIMARY KEY,
  id_ctp integer NOT NULL,
  id_event_type integer,
  scheduled_hours integer,
  id_ctps integer
);

CREATE TABLE complex_thematic_planning_items (
  id_ctpi serial PRIMARY KEY,
  id_ctp integer NOT NULL,
  event_tools_id integer,
  gid integer,
  mid integer[],
  rid integer[],
  oid integer,
  -- one decimal
  hours numeric,
  works integer,
  checked_work integer,
  "order" integer,
  hours_per_lesson integer,
  after_id_ctpsi integer,
  course_tema_detail integer
);

-- Signers of the lesson topics, groups of the stream thematic-plan items.
CREATE TABLE course_tema_detail (
  id serial PRIMARY KEY,
  title character varying(1024),
  sign_mid integer,
  course_tema_plan integer,
  oid integer,
  hours numeric,
  -- 1: the hours lie in the examination session
  in_session integer DEFAULT 0,
  -- the lesson's number in its theme and its topic
  tema_num character varying(20),
  tema text,
  -- the room type (rooms.type) the lesson needs
  place integer,
  -- the self-study task of the lesson and its hours, the default of the
  -- lesson occurrences' homework
  homework text,
  hw_hours numeric,
  -- the lesson class (eventtools.typeid) and the programme's detail row
  -- (curriculum_course_details) of the line
  eventtool integer,
  id_curriculum_course_details integer
);
-- The template of a plan lesson's parts table, as qdm_schedule_modules_parts.
CREATE TABLE lesson_parts (
  id serial PRIMARY KEY,
  course_tema_detail integer NOT NULL,
  part integer,
  num integer,
  name text,
  content text,
  questions text,
  part_time integer
);
CREATE INDEX lesson_parts_ctd_idx ON lesson_parts (course_tema_detail);
-- One set of groups of a stream item with its teachers and rooms.
CREATE TABLE complex_thematic_planning_stream_items_groups (
  id_ctpsig serial PRIMARY KEY,
  id_ctpsi integer,
  gid integer[],
  mid integer[],
  rid integer[]
);

-- Topic lists of additional education and who wrote them.
CREATE TABLE xp_do_organizations (
  oid serial PRIMARY KEY,
  cid integer,
  title character varying(1024),
  teacher_mid integer
);

-- Thematic plans of a discipline's working programme; status 0 in force.
CREATE TABLE course_tema_plan (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  cid integer,
  status integer DEFAULT 0,
  ver integer,
  name character varying(255)
);

-- The theme hierarchy the module report walks, and the forms of control (negative oids of programme details).
ALTER TABLE organizations ADD COLUMN IF NOT EXISTS prev_ref integer DEFAULT -1;
ALTER TABLE organizations ADD COLUMN IF NOT EXISTS level integer;
ALTER TABLE organizations ADD COLUMN IF NOT EXISTS module integer DEFAULT 0;
CREATE TABLE IF NOT EXISTS eventtools_exams (
  eeid integer PRIMARY KEY,
  typename character varying(100)
);

-- The lesson-type converter: the plan's name and its rows' old type and lesson class.
ALTER TABLE course_tema_plan ADD COLUMN IF NOT EXISTS name character varying(1024);
ALTER TABLE course_tema_detail
  ADD COLUMN IF NOT EXISTS course_tema_plan integer,
  -- 1..13: the old lesson type
  ADD COLUMN IF NOT EXISTS lesson_type integer,
  -- eventtools.typeid
  ADD COLUMN IF NOT EXISTS eventtool integer;

-- The clone dialog of a plan reads each lesson's programme row.
ALTER TABLE course_tema_detail ADD COLUMN IF NOT EXISTS id_curriculum_course_details integer;

-- The literature list of a lesson: the book and the teacher's comment.
CREATE TABLE IF NOT EXISTS ppz_literature (
  id serial PRIMARY KEY,
  id_course_tema_detail integer,
  title text,
  note text
);
-- The kit link a literature row names, its place in the lesson's list, main
-- (1) or additional (2) literature and its deletion mark: rows are never
-- deleted, and a link in use stays in the work programme's lists.
ALTER TABLE ppz_literature
  ADD COLUMN IF NOT EXISTS id_umk_links integer,
  ADD COLUMN IF NOT EXISTS display_order integer,
  ADD COLUMN IF NOT EXISTS literature_type_id integer,
  ADD COLUMN IF NOT EXISTS is_deleted integer DEFAULT 0;
CREATE INDEX IF NOT EXISTS ppz_literature_ctd_idx ON ppz_literature (id_course_tema_detail);

-- The rest of a plan lesson: numbering, self-study, the texts the lesson
-- topic editor takes over, the parts, literature, review and last change.
ALTER TABLE course_tema_detail
  ADD COLUMN IF NOT EXISTS num integer,
  ADD COLUMN IF NOT EXISTS lt_num integer,
  ADD COLUMN IF NOT EXISTS theme_number integer,
  ADD COLUMN IF NOT EXISTS tool_number integer,
  ADD COLUMN IF NOT EXISTS hw_hours numeric,
  ADD COLUMN IF NOT EXISTS control integer DEFAULT 0,
  ADD COLUMN IF NOT EXISTS homework text,
  ADD COLUMN IF NOT EXISTS equipment text,
  ADD COLUMN IF NOT EXISTS audio_equipment text,
  ADD COLUMN IF NOT EXISTS tech_equipment text,
  ADD COLUMN IF NOT EXISTS test_equipment text,
  ADD COLUMN IF NOT EXISTS content text,
  ADD COLUMN IF NOT EXISTS questions text,
  ADD COLUMN IF NOT EXISTS methodical text,
  ADD COLUMN IF NOT EXISTS intro_time integer,
  ADD COLUMN IF NOT EXISTS main_time integer,
  ADD COLUMN IF NOT EXISTS final_time integer,
  ADD COLUMN IF NOT EXISTS intro_content text,
  ADD COLUMN IF NOT EXISTS main_content text,
  ADD COLUMN IF NOT EXISTS final_content text,
  ADD COLUMN IF NOT EXISTS intro_questions text,
  ADD COLUMN IF NOT EXISTS main_questions text,
  ADD COLUMN IF NOT EXISTS final_questions text,
  ADD COLUMN IF NOT EXISTS books text,
  ADD COLUMN IF NOT EXISTS additional_books text,
  ADD COLUMN IF NOT EXISTS official_books text,
  ADD COLUMN IF NOT EXISTS print_books boolean,
  ADD COLUMN IF NOT EXISTS print_books2 boolean,
  ADD COLUMN IF NOT EXISTS met_rec text,
  ADD COLUMN IF NOT EXISTS met_rec_teach text,
  ADD COLUMN IF NOT EXISTS met_rec_st text,
  ADD COLUMN IF NOT EXISTS template_text integer,
  ADD COLUMN IF NOT EXISTS template_plan integer,
  ADD COLUMN IF NOT EXISTS status integer,
  ADD COLUMN IF NOT EXISTS author integer,
  ADD COLUMN IF NOT EXISTS protokol text,
  ADD COLUMN IF NOT EXISTS protokol_date date,
  ADD COLUMN IF NOT EXISTS protokol_type integer,
  ADD COLUMN IF NOT EXISTS pmk_num text,
  ADD COLUMN IF NOT EXISTS confirm_date date,
  ADD COLUMN IF NOT EXISTS cid integer,
  ADD COLUMN IF NOT EXISTS whochange_mid integer,
  ADD COLUMN IF NOT EXISTS whenchange timestamp;

-- The plan's approval, texts, numbering mode and last change.
ALTER TABLE course_tema_plan
  ADD COLUMN IF NOT EXISTS "dateApproved" date,
  ADD COLUMN IF NOT EXISTS isApproved integer DEFAULT 0,
  ADD COLUMN IF NOT EXISTS methodical text,
  ADD COLUMN IF NOT EXISTS literature text,
  ADD COLUMN IF NOT EXISTS extra_literature text,
  ADD COLUMN IF NOT EXISTS official_edition text,
  -- one lesson number for a lesson longer than 2 hours
  ADD COLUMN IF NOT EXISTS is_single_number boolean DEFAULT false,
  ADD COLUMN IF NOT EXISTS old_status integer,
  ADD COLUMN IF NOT EXISTS whochange_mid integer,
  ADD COLUMN IF NOT EXISTS whenchange timestamp;
-- Legacy lesson fields, copied with a lesson.
ALTER TABLE course_tema_detail
  ADD COLUMN IF NOT EXISTS index character varying(50),
  ADD COLUMN IF NOT EXISTS name character varying(1024),
  ADD COLUMN IF NOT EXISTS goal text,
  ADD COLUMN IF NOT EXISTS lesson_group_type integer,
  ADD COLUMN IF NOT EXISTS is_extension integer;
CREATE INDEX IF NOT EXISTS course_tema_detail_plan_idx ON course_tema_detail (course_tema_plan);

-- The thematic plan a group plan was made from, and the school year of a
-- stream plan: the delete rules of a thematic plan name both.
ALTER TABLE complex_thematic_planning ADD COLUMN IF NOT EXISTS course_tema_plan integer;
ALTER TABLE complex_thematic_planning_stream ADD COLUMN IF NOT EXISTS id_school_year integer;

-- A stream plan goes with its groups, scheme lessons, themes and proposals,
-- and a scheme lesson with its group rows. Triggers rather than foreign keys:
-- other subsystems empty some of these tables on their own.
CREATE OR REPLACE FUNCTION xp_ctps_delete_children() RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
  DELETE FROM complex_thematic_planning_stream_groups WHERE id_ctps = OLD.id_ctps;
  DELETE FROM complex_thematic_planning_stream_items WHERE id_ctps = OLD.id_ctps;
  DELETE FROM complex_thematic_planning_stream_organizations WHERE id_ctps = OLD.id_ctps;
  DELETE FROM complex_thematic_planning_stream_notes WHERE id_ctps = OLD.id_ctps;
  RETURN OLD;
END
$$;
CREATE TRIGGER complex_thematic_planning_stream_children AFTER DELETE ON complex_thematic_planning_stream
  FOR EACH ROW EXECUTE FUNCTION xp_ctps_delete_children();
CREATE OR REPLACE FUNCTION xp_ctpsi_delete_children() RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
  DELETE FROM complex_thematic_planning_stream_items_groups WHERE id_ctpsi = OLD.id_ctpsi;
  RETURN OLD;
END
$$;
CREATE TRIGGER complex_thematic_planning_stream_items_children AFTER DELETE ON complex_thematic_planning_stream_items
  FOR EACH ROW EXECUTE FUNCTION xp_ctpsi_delete_children();
