-- Reference books of the institution.

-- Institution vocabulary: a user-interface term and the institution's wording.
CREATE TABLE xp_vocabulary (
  vocabulary_id serial PRIMARY KEY,
  term character varying(255),
  interpretation character varying(255)
);

-- Faculties, cathedras and structural divisions. The state texts mark the
-- active ones ('Действующий', 'Действующая'), status 1 the active divisions.
-- "ShortName" is quoted because the queries quote it.
CREATE TABLE faculty (
  idfaculty serial PRIMARY KEY,
  faculty character varying(255),
  "ShortName" character varying(100),
  state character varying(50)
);

CREATE TABLE cathedras (
  idcathedra serial PRIMARY KEY,
  cathedra character varying(255),
  "ShortName" character varying(100),
  faculty integer,
  cathtype integer DEFAULT 0,
  state character varying(50)
);

CREATE TABLE struct_divisions_levels (
  sdlid serial PRIMARY KEY,
  levelname character varying(100)
);

CREATE TABLE struct_divisions (
  sdid serial PRIMARY KEY,
  sdlid integer,
  divisionname character varying(255),
  shortname character varying(100),
  status integer DEFAULT 1
);

-- School years: the main years have main NULL; a year with main set is a
-- variant of that main year.
CREATE TABLE school_year (
  xp_key serial PRIMARY KEY,
  name character varying(254),
  main integer,
  begdate date,
  enddate date
);

-- Terms of a school year. The dates are texts 'dd.mm.yyyy' as the forms
-- write them; main points at the main term of a term variant.
CREATE TABLE terms (
  trmid serial PRIMARY KEY,
  title character varying(255),
  year integer,
  term_begin character varying(10),
  term_end character varying(10),
  main integer
);
