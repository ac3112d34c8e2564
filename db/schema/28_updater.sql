-- Installed version of the database and of the update program. The XML
-- documents are kept as bytes in the code page their declaration names.
CREATE TABLE xp_version (
  id serial PRIMARY KEY,
  relise integer NOT NULL DEFAULT 0,
  rdate timestamp without time zone DEFAULT now(),
  description character varying(255),
  xml bytea,
  updaterxml bytea
);

-- Scripts of update packages that have run, once per version and part; data
-- scripts are recorded by table (part_title) without a version. The digest
-- recognises a data script that already ran.
CREATE TABLE updater_scripts_log (
  version_number integer,
  part_title character varying(255),
  log_date timestamp without time zone DEFAULT now(),
  hash character varying(40),
  size integer
);
CREATE UNIQUE INDEX updater_scripts_log_key ON updater_scripts_log (version_number, coalesce(part_title, ''));

-- Server components an update has published; its presence switches the
-- script log on.
CREATE TABLE update_file_log (
  file_name character varying(255),
  version character varying(50),
  crc integer,
  size bigint,
  hash character varying(40)
);
