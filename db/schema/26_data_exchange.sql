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

-- The library's electronic educational resources (books) for the catalogue
-- cards: the book, the organisations it belongs to, its reference rows, its
-- codes and the lists it is linked to.
CREATE TABLE library_eerokso (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_eerinfotype (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_eertechcommunic (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_eertechperiod (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_eertechstruct (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_eeroutcarrier (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_eeroutstatus (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_eeroutsecrecy (id serial PRIMARY KEY, name character varying(500));

CREATE TABLE library_book (
  id serial PRIMARY KEY,
  title character varying(1000),
  addition character varying(1000),
  series character varying(500),
  seriesReleaseNum character varying(100),
  memo text,
  annotation text,
  keywords text,
  eerCathedra character varying(500),
  publicationPlace character varying(500),
  year character varying(20),
  pubNum character varying(100),
  rm_200h_partKindAndNum_list character varying(500),
  rm_200i_partName_list character varying(1000),
  statImageCount integer,
  statTableCount integer,
  statFormulaCount integer,
  statTestCount integer,
  statAnimationsCount integer,
  statAnimationTestCount integer,
  eerMedia character varying(500),
  eerAppendix character varying(500),
  eerOksoId integer,
  eerClass character varying(100),
  eerInfoTypeId integer,
  eerTechCommunicId integer,
  eerTechPeriodId integer,
  eerTechStructId integer,
  eerOutCarrierId integer,
  eerOutStatusId integer,
  eerOutSecrecyId integer,
  eerReqComputer character varying(500),
  eerReqVideo character varying(500),
  eerReqAudio character varying(500),
  eerReqOS character varying(500),
  eerReqAdditSoftware character varying(1000),
  eerOutKit character varying(1000),
  eerOutStatusWho character varying(500),
  eerOutStatusWhen character varying(100),
  eerOutGovernmentRegNum character varying(100)
);

CREATE TABLE library_book2client (id serial PRIMARY KEY, bookId integer NOT NULL, clientId integer NOT NULL);
CREATE INDEX library_book2client_bookid_idx ON library_book2client (bookId);
CREATE INDEX library_book2client_clientid_idx ON library_book2client (clientId);
CREATE TABLE library_book2udk (id serial PRIMARY KEY, bookId integer NOT NULL, code character varying(100));
CREATE TABLE library_book2bbk (id serial PRIMARY KEY, bookId integer NOT NULL, code character varying(100));
CREATE TABLE library_book2isbn (id serial PRIMARY KEY, bookId integer NOT NULL, code character varying(100));

-- The issues of the library's books to readers (people.mid): when a book
-- was given out and when it came back (null while the reader holds it).
CREATE TABLE library_book_issue (
  id serial PRIMARY KEY,
  bookId integer NOT NULL,
  mid integer NOT NULL,
  issued date NOT NULL,
  returned date
);
CREATE INDEX library_book_issue_mid_idx ON library_book_issue (mid);
CREATE TABLE library_author (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_book2author (id serial PRIMARY KEY, bookId integer NOT NULL, authorId integer NOT NULL);
CREATE TABLE library_eerpurpedulvl (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_book2eerpurpedulvl (id serial PRIMARY KEY, bookId integer NOT NULL,
  eerPurposeEducationLevelId integer NOT NULL);
CREATE TABLE library_eerpurpeduform (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_book2eerpurpeduform (id serial PRIMARY KEY, bookId integer NOT NULL,
  eerPurposeEducationFormId integer NOT NULL);
CREATE TABLE library_book2trainingDirection (id serial PRIMARY KEY, bookId integer NOT NULL,
  directionId integer NOT NULL);
CREATE TABLE library_eerpurpedudetails (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_book2eerpurpedudetails (id serial PRIMARY KEY, bookId integer NOT NULL,
  eerPurposeEducationDetailsId integer NOT NULL);
CREATE TABLE library_eerpurpreader (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_book2eerpurpreader (id serial PRIMARY KEY, bookId integer NOT NULL,
  eerPurposeReaderId integer NOT NULL);
CREATE TABLE library_book2course (id serial PRIMARY KEY, bookId integer NOT NULL, courseId integer NOT NULL);
CREATE TABLE library_eerpurpose (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_book2eerpurpose (id serial PRIMARY KEY, bookId integer NOT NULL, eerPurposeId integer NOT NULL);
CREATE TABLE library_eerpurplitgroup (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_book2eerpurplitgroup (id serial PRIMARY KEY, bookId integer NOT NULL,
  eerPurposeLiteratureGroupId integer NOT NULL);
CREATE TABLE library_eertechdistrib (id serial PRIMARY KEY, name character varying(500));
CREATE TABLE library_book2eertechdistrib (id serial PRIMARY KEY, bookId integer NOT NULL,
  eerTechDistributionId integer NOT NULL);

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
