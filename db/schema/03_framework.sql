-- Tables of the form framework: the data-set dictionary, the per-field change
-- log of record forms, the user's hidden grid columns and stored files.

-- Data sets (tables and views) known to the client, with their titles.
-- dstype 't' marks a table.
CREATE TABLE qdm_datasets (
  dataset_id serial PRIMARY KEY,
  dsname character varying(100) NOT NULL,
  dstype character varying(10) DEFAULT 't',
  dstranslate character varying(255),
  dsdescript text
);
CREATE INDEX qdm_datasets_dsname_idx ON qdm_datasets (lower(dsname));

-- Fields of a data set; finprimarykey 1 marks a key field.
CREATE TABLE qdm_fields (
  field_id serial PRIMARY KEY,
  dataset_id integer NOT NULL REFERENCES qdm_datasets (dataset_id) ON DELETE CASCADE,
  fnum integer,
  fname character varying(100) NOT NULL,
  -- The field's name for users; change logging logs only translated fields.
  ftranslate character varying(255),
  fdescript text,
  finprimarykey integer DEFAULT 0,
  ftype character varying(50),
  fdefault text,
  fisnull integer,
  linked_dataset_id integer,
  -- The key field and the description fields a list over the dataset shows.
  fisidentity integer DEFAULT 0,
  findescription boolean DEFAULT false
);
CREATE INDEX qdm_fields_dataset_idx ON qdm_fields (dataset_id);

-- Who changed a field of a record last, and when.
CREATE TABLE fill_log (
  field_id integer NOT NULL,
  record_id integer NOT NULL,
  who integer,
  changed timestamp without time zone DEFAULT now()
);
CREATE UNIQUE INDEX fill_log_field_record_idx ON fill_log (field_id, record_id);

-- Columns a user has hidden in a list grid.
CREATE TABLE gridfiltercolumn (
  gf_id serial PRIMARY KEY,
  mid integer NOT NULL,
  gridname character varying(255) NOT NULL,
  column_name character varying(255) NOT NULL
);
CREATE INDEX gridfiltercolumn_mid_grid_idx ON gridfiltercolumn (mid, gridname);

-- Files of the file store described in the database: folder (with the
-- trailing backslash), name, number and description, and the lists that
-- show them.
CREATE TABLE files (
  fid serial PRIMARY KEY,
  file_path character varying(255),
  file_name character varying(255),
  file_number integer,
  file_description character varying(255),
  student_access integer DEFAULT 0,
  plan_table integer DEFAULT 0,
  teacher_access integer DEFAULT 0,
  -- 1: the row is a link, not a file of the store
  is_url integer DEFAULT 0
);
CREATE INDEX files_path_idx ON files (file_path);
