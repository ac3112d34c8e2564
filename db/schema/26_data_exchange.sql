-- The tables of the consolidation exchange, their described fields with the
-- conversions on insert and update, and the fields each organisation loads.
CREATE TABLE xp_export_tables (
  idexptable serial PRIMARY KEY,
  exptablename character varying(64)
);

CREATE TABLE xp_export_fields (
  idexpfield serial PRIMARY KEY,
  idexptable integer,
  expfieldname character varying(64),
  expfieldtype character varying(255),
  expfield_isnull integer,
  expfielddefault character varying(255),
  expconvertclausei text,
  expconvertclauseu text
);

CREATE TABLE xp_org_exp_fields (
  id serial PRIMARY KEY,
  idexpfield integer NOT NULL,
  orgid integer
);

-- The register of a person's identity documents (directory 0 staff and
-- learners, 1 applicants); doc_type 1 identity document, 2 passport,
-- 3 and 4 the military identity card, 5 the driving licence.
CREATE TABLE xp_documents (
  id serial PRIMARY KEY,
  mid integer,
  doc_type integer,
  doc_num integer DEFAULT 1,
  directory integer DEFAULT 0,
  seria character varying(20),
  "number" character varying(30),
  "issueDate" date,
  "expireDate" date,
  issuer character varying(255),
  "issuerCode" character varying(20),
  extra character varying(255)
);
CREATE INDEX xp_documents_mid_idx ON xp_documents (mid, doc_type);

-- The log of exchanges with outside systems: one row per run, written before
-- the first section (completed false) and completed with the check value of
-- the saved file. direction 'E' an export.
CREATE TABLE external_exchange_log (
  id serial PRIMARY KEY,
  who_made integer,
  when_made timestamp without time zone,
  direction character(1),
  external_system text,
  hash text,
  parameters text,
  result text,
  completed boolean
);

-- The directories of outside systems (83т645 among them) and the codes their
-- entries give this system's ids: code, and code2 for a directory with a
-- second key.
CREATE TABLE exchange_directory (
  id serial PRIMARY KEY,
  system character varying(50),
  directory_code character varying(50),
  directory character varying(255),
  external_key character varying(50),
  external_key2 character varying(50)
);

CREATE TABLE ex_dir_content (
  id serial PRIMARY KEY,
  directory integer REFERENCES exchange_directory (id),
  internal_id integer,
  code character varying(50),
  code2 character varying(50)
);
CREATE INDEX ex_dir_content_directory_idx ON ex_dir_content (directory);
