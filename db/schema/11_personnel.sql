-- Persons, their personal files and the register of teachers.

-- A person with the account state of his login. password holds the stored
-- password form: "*" and 40 upper-case hex digits of SHA-1 over SHA-1.
CREATE TABLE people (
  mid serial PRIMARY KEY,
  lastname character varying(255),
  firstname character varying(255),
  patronymic character varying(255),
  haspatronymic integer DEFAULT 1,
  birthdate date,
  login character varying(255),
  login_parent character varying(255),
  password character varying(41),
  -- the other stored password forms and the parent's: emptied with a new password
  password_md5 character varying(41),
  password_parent character varying(41),
  password_parent_md5 character varying(41),
  javapassword character varying(255),
  blocked integer DEFAULT 0,
  date_blocked timestamp without time zone,
  block_mid integer,
  need_change_password integer DEFAULT 0,
  account_type character varying(50),
  socialstatus character varying(255),
  category integer,
  information text,
  address text,
  fax character varying(50),
  cellularnumber character varying(50),
  old_mid integer,
  -- a teacher's days off in a week besides Sunday
  xp_DaysOffQuantity integer DEFAULT 0
);
CREATE INDEX people_login_idx ON people (login);

-- The personal file of a person, staff member or learner. Mixed-case names
-- are quoted because the queries quote them.
CREATE TABLE xp_personal_file (
  xp_pf_id serial PRIMARY KEY,
  mid integer NOT NULL,
  applicantid integer,
  workstatus character varying(100),
  "Position" integer,
  "MilitaryRank" integer,
  "AcademicDegree" integer,
  "AcademicTitle" integer,
  "OfficerTrainingLevelID" integer,
  perstype character varying(50),
  sex character varying(20),
  birthday date,
  birthplace character varying(200),
  number character varying(50),
  "MIdN" character varying(12),
  rfidid character varying(255),
  "PEKBlock" integer DEFAULT 0,
  vus character varying(7),
  svorank integer,
  "EMail" character varying(40),
  "Phone Work" character varying(20),
  "Phone home" character varying(18),
  "Phone cell" character varying(18),
  photo bytea,
  stagdate date,
  certificatenumber character varying(50),
  enteravggrade numeric,
  contractnumber character varying(50),
  dateincludingpansion date,
  contractendosnovanie character varying(255),
  contractenddate date,
  contractendprikaz character varying(255),
  idschool integer,
  track_qualify_update integer DEFAULT 0,
  -- the name the timetable shows for the teacher (empty: the short name)
  "ShedulingName" character varying(100),
  -- the main tab
  residingaddress character varying(200),
  residingindex character varying(6),
  residingcountry integer,
  residingsubject integer,
  registrationaddress text,
  registrationdate date,
  persstate character varying(50),
  kindwork character varying(255),
  category_stat character varying(50),
  employername character varying(255),
  citizenokin integer,
  nationality integer,
  familystatus character varying(50),
  "INILA" character varying(14),
  inn character varying(12),
  residenceregphone character varying(18),
  external_worker integer DEFAULT 0,
  -- the additional tab; years of service at entry
  "All exp" integer,
  "Ped exp" integer,
  sciencepedexp integer,
  razryad character varying(255),
  pedcategory character varying(255),
  nagruzka character varying(255),
  comments text,
  militaryofficename character varying(255),
  pekoff integer DEFAULT 0,
  troopscommandnum character varying(255),
  "Assignment" character varying(255),
  -- where the graduate is sent: the military region and branch
  dist_militaryregion integer,
  dist_militarybranch integer,
  f_xp_clients integer,
  liter character varying(20),
  datelastcert date,
  -- education
  specialisationid integer,
  specialisation character varying(255),
  "GraduationCertificateNumber" character varying(20),
  "EducationalInstitutionName" character varying(255),
  educationprofile integer,
  vuz character varying(255),
  sciencespecialization integer,
  foreignlanguage1 integer,
  foreignlanguage2 integer,
  foreignlanguage3 integer,
  foreignlevel1 integer,
  foreignlevel2 integer,
  foreignlevel3 integer,
  edu_form integer,
  entrancedate date,
  "GraduationDate" date,
  academictitledate date,
  academicdegreedate date,
  equivalent_ranked integer DEFAULT 0,
  "EducationLevel" character varying(70),
  educationalspecialityid integer,
  educationalspeciality character varying(255),
  science_field text,
  edu_military boolean DEFAULT false,
  edu_country integer,
  edu_doc_kind integer,
  -- a prep_struc_category.cid
  category integer,
  -- other data
  bloodgroup character varying(2),
  rh character varying(1),
  physicalfitnessdesc character varying(255),
  militaryservicetraining character varying(255),
  -- identity documents
  documenttype character varying(50),
  documentseria character varying(4),
  documentnumber character varying(8),
  documentwhengive date,
  documentwhogive character varying(150),
  "PassportIssuerEntityCode" character varying(9),
  passportissuedate date,
  olddocumenttype character varying(50),
  olddocumentseria character varying(4),
  olddocumentnumber character varying(8),
  olddocumentwhengive date,
  olddocumentcodeofunit character varying(9),
  olddocumentwhogive character varying(150),
  passportseria character varying(4),
  passportnumber character varying(20),
  passportdate date,
  -- the issuer of the foreign passport and the service passport
  passportissuer character varying(255),
  "servicePassportSeries" character varying(20),
  "servicePassportNumber" character varying(20),
  "servicePassportIssueDate" date,
  "servicePassportIssuer" character varying(255),
  "servicePassportDate" date,
  "MilDocType" integer,
  mildocseries character varying(4),
  "MilDocNumber" character varying(9),
  mildocissuedate date,
  mildocexpiredate date,
  mildocissuerentityname character varying(255),
  "MilPersIdentityType" integer,
  "MilPersIdentitySeries" character varying(4),
  "MilPersIdentityNumber" character varying(8),
  "MilPersIdentityIssueDate" date,
  "MilPersIdentityExpireDate" date,
  "MilPersIdentityIssuerEntityName" character varying(255),
  militarypersonalnumber character varying(16),
  drivinglicensetype character varying(9),
  "DrivingLicenseSeries" character varying(4),
  "DrivingLicenseNumber" character varying(8),
  "DrivingLicenseIssueDate" date,
  "DrivingLicenseExpireDate" date,
  "VehicleCategory" character varying(18),
  contracttext character varying(255),
  contracttype character varying(50),
  contractsolderdate date,
  contractsolderterm character varying(30),
  contractsoldernumber character varying(25),
  contractwhoseorder character varying(60),
  -- physical training
  sport_ball character varying(20),
  sport character varying(50),
  sport_rank character varying(50),
  sport_rank_year character varying(4),
  -- length-of-service totals
  vysldays integer,
  vyslmonths integer,
  vyslyears integer,
  totaldays integer,
  totalmonths integer,
  totalyears integer,
  contdays integer,
  contmonths integer,
  contyears integer,
  -- who made and last changed the file
  whocreate_mid integer,
  whencreate timestamp without time zone,
  whochange_mid integer,
  whenchange timestamp without time zone,
  -- the learner's file: position held, education profile of the graduate,
  -- the admission privilege, citizenship
  officialcapacity character varying(255),
  "EducationProfile" integer,
  advantage_to_enter integer,
  -- 1 for a citizen of a foreign state
  foreigncitizen integer DEFAULT 0
);
CREATE INDEX xp_personal_file_mid_idx ON xp_personal_file (mid);

-- Register of teachers: one row per discipline (cid) a person teaches;
-- cid -1 marks a member of staff, NULL or 0 a teacher with no discipline yet.
CREATE TABLE teachers (
  pid serial PRIMARY KEY,
  mid integer NOT NULL,
  cid integer
);
CREATE INDEX teachers_mid_idx ON teachers (mid);

-- Staff slots of cathedras (cid), faculties (facultyid) and structural
-- divisions (sdid): one row is one slot of a position, possibly a part of a
-- rate. main_<key> points at the main row of a slot group (null or 0 for a
-- main row); mid is the holder (null or 0 while vacant), date and orderid
-- his appointment; rate in hundredths of a full rate (null reads as 100);
-- pos_overlay marks a combined holding (pos_overlay_type 0 "Совмещение",
-- 1 "Внутреннее совместительство"); military_rank, vus, tariff and
-- c_officer_level the requirements of the slot; code3.code2.code and code4
-- the parts of the position code; the deputy columns the current deputy of
-- the holder. The three tables have the same columns apart from their key,
-- main-row and owner columns. The faculty slots take their keys from
-- facility2position_f2pid_seq, the name the staff frame uses.
CREATE TABLE cathedra_personnel (
  cpid serial PRIMARY KEY,
  main_cpid integer,
  cid integer NOT NULL,
  positionid integer,
  mid integer,
  date date,
  orderid integer,
  rate integer,
  pos_overlay boolean DEFAULT false,
  pos_overlay_type integer,
  military_rank integer,
  vus character varying(7),
  tariff character varying(50),
  c_officer_level integer,
  code character varying(20),
  code2 character varying(20),
  code3 character varying(20),
  code4 character varying(20),
  deputy_mid integer,
  deputy_type character varying(6),
  deputy_date_start date,
  deputy_date_end date,
  deputy_orderid integer,
  subcode character varying(20),
  is_manager boolean,
  is_teacher boolean
);
CREATE INDEX cathedra_personnel_mid_idx ON cathedra_personnel (mid);
CREATE INDEX cathedra_personnel_cid_idx ON cathedra_personnel (cid);

CREATE SEQUENCE facility2position_f2pid_seq;
CREATE TABLE faculty_personnel (
  fpid integer PRIMARY KEY DEFAULT nextval('facility2position_f2pid_seq'),
  main_fpid integer,
  facultyid integer NOT NULL,
  positionid integer,
  mid integer DEFAULT 0,
  date date,
  orderid integer,
  rate integer,
  pos_overlay boolean DEFAULT false,
  pos_overlay_type integer,
  military_rank integer,
  vus character varying(7),
  tariff character varying(50),
  c_officer_level integer,
  code character varying(20),
  code2 character varying(20),
  code3 character varying(20),
  code4 character varying(20),
  deputy_mid integer,
  deputy_type character varying(6),
  deputy_date_start date,
  deputy_date_end date,
  deputy_orderid integer,
  subcode character varying(20),
  is_manager boolean,
  is_teacher boolean
);
ALTER SEQUENCE facility2position_f2pid_seq OWNED BY faculty_personnel.fpid;
CREATE INDEX faculty_personnel_facultyid_idx ON faculty_personnel (facultyid);
CREATE INDEX faculty_personnel_mid_idx ON faculty_personnel (mid);

CREATE TABLE division_personnel (
  dpid serial PRIMARY KEY,
  main_dpid integer,
  sdid integer NOT NULL,
  positionid integer,
  mid integer DEFAULT 0,
  date date,
  orderid integer,
  rate integer,
  pos_overlay boolean DEFAULT false,
  pos_overlay_type integer,
  military_rank integer,
  vus character varying(7),
  tariff character varying(50),
  c_officer_level integer,
  code character varying(20),
  code2 character varying(20),
  code3 character varying(20),
  code4 character varying(20),
  deputy_mid integer,
  deputy_type character varying(6),
  deputy_date_start date,
  deputy_date_end date,
  deputy_orderid integer,
  subcode character varying(20),
  is_manager boolean,
  is_teacher boolean
);
CREATE INDEX division_personnel_sdid_idx ON division_personnel (sdid);
CREATE INDEX division_personnel_mid_idx ON division_personnel (mid);

-- Kinds of officer training: the training level a staff slot requires and
-- a personal file holds ("OfficerTrainingLevelID").
CREATE TABLE c_officer_level (
  id serial PRIMARY KEY,
  name character varying(255),
  shortname character varying(50),
  code character varying(20)
);

-- Family members of a personal file; the rank is kept as its title text.
-- A family member of a person (mid). isdead, isperish, uvolen are flags
-- 1 / 0; nationality and idmarriage are okin keys; the military texts are
-- free texts (the member form offers lists but keeps what was typed).
CREATE TABLE xp_personal_file_family (
  xp_fm_id serial PRIMARY KEY,
  mid integer,
  lastname character varying(100),
  firstname character varying(100),
  patronymic character varying(100),
  maidenname character varying(100),
  birthday date,
  isdead integer DEFAULT 0,
  isperish integer DEFAULT 0,
  uvolen integer DEFAULT 0,
  ethnicity character varying(100),
  relationship character varying(100),
  socialstatus character varying(100),
  idmarriage integer,
  nationality integer,
  burialplace character varying(255),
  health character varying(100),
  workplace character varying(1000),
  education character varying(100),
  speciality character varying(100),
  vysluga character varying(100),
  militarydistrict character varying(150),
  militarydistrict2 character varying(150),
  militarybranch character varying(100),
  militaryunitnumber character varying(50),
  militaryrank character varying(255),
  subjectfederation character varying(200),
  cellular character varying(50),
  homephone character varying(50),
  workphone character varying(50),
  emailforevents character varying(255),
  comments character varying(1000)
);
CREATE INDEX xp_personal_file_family_mid ON xp_personal_file_family (mid);

-- A staff member's plan for a school year in his department.
-- status: 0 draft, 1 reviewed, 2 approved (null reads as a draft).
CREATE TABLE personnel_plans (
  id serial PRIMARY KEY,
  school_year integer,
  mid integer,
  depid integer,
  position_name character varying(255),
  tasks text,
  review date,
  approved date,
  approve_mid integer,
  protocol character varying(255),
  status integer DEFAULT 0
);
CREATE INDEX personnel_plans_mid_idx ON personnel_plans (mid);

-- The staff member's education, service, awards, leave and the other sections of the personal file.
-- Awards: a classifier award (idokin > 0, sections 55, 66, 67) or one typed
-- by hand (idokin 0, its code in codeokinhand).
CREATE TABLE xp_teacher_awards (
  xp_key serial PRIMARY KEY,
  mid integer,
  name character varying(1000),
  docname character varying(255),
  docnum character varying(255),
  docdate date,
  idokin integer,
  codeokinhand character varying(50),
  acting_mo boolean DEFAULT false,
  idawardkind integer,
  reason character varying(1000)
);
CREATE INDEX xp_teacher_awards_mid ON xp_teacher_awards (mid);
-- Kinds of award; the awards frame guesses a kind from the award's name.
CREATE TABLE awardkind (
  id serial PRIMARY KEY,
  name character varying(255)
);
CREATE TABLE xp_teacher_certification (
  xp_key serial PRIMARY KEY,
  mid integer,
  date date,
  -- the ground, the commission's decision and the document of it
  osnovanie character varying(255),
  decision character varying(255),
  docnum character varying(50),
  docdate date
);
-- Qualification improvement of a staff member: a course from dateedubegin
-- to dateedu; inctraining (повышение квалификации) and profretraining
-- (профессиональная переподготовка) are flags -1 / 0.
-- The course's kind ("Type"), programme, type of programme and form of
-- study are texts; ou (held in the own institution) is a flag -1 / 0 too.
CREATE TABLE xp_teacher_edu (
  xp_key serial PRIMARY KEY,
  mid integer,
  dateedu date,
  name character varying(500),
  "Type" character varying(255),
  program character varying(500),
  ou integer DEFAULT 0,
  dateedubegin date,
  docname character varying(255),
  docnum character varying(50),
  docdate date,
  doctext character varying(500),
  docspec character varying(500),
  inctraining integer DEFAULT 0,
  program_type character varying(255),
  profretraining integer DEFAULT 0,
  form character varying(50)
);
CREATE INDEX xp_teacher_edu_mid ON xp_teacher_edu (mid);
-- The types of programme a qualification course may have, in list order.
CREATE TABLE preparation_program_types (
  id serial PRIMARY KEY,
  title character varying(255),
  sort integer
);
-- Completed education: the kind is an okin key of section 30 (obrokin) or
-- of section 34 (aftervuzokin), at most one of them set.
CREATE TABLE xp_teacher_edu_osn (
  xp_key serial PRIMARY KEY,
  mid integer,
  obrokin integer,
  aftervuzokin integer,
  name character varying(500),
  docname character varying(100),
  docseries character varying(100),
  docnum character varying(100),
  docissuedate date,
  startdate date,
  enddate date,
  specnum character varying(50),
  specname character varying(500),
  profnum character varying(50),
  profname character varying(255),
  "AcademicDegree" integer,
  "AcademicDegreeDate" date,
  science_spec integer,
  okso integer,
  military boolean DEFAULT false,
  honor boolean DEFAULT false,
  tabel_average numeric,
  idcountry integer,
  dkid integer
);
CREATE INDEX xp_teacher_edu_osn_mid ON xp_teacher_edu_osn (mid);
CREATE TABLE xp_teacher_inyaz (
  xp_key serial PRIMARY KEY,
  mid integer,
  language character varying(100)
);
-- Vacations of a staff member: the kind, the period of work it is for, the
-- days, the dates and the basis.
CREATE TABLE xp_teacher_otpusk (
  xp_key serial PRIMARY KEY,
  mid integer,
  "Type" character varying(200),
  workbegdate date,
  workenddate date,
  dayscount integer,
  begdate date,
  enddate date,
  text character varying(500)
);
CREATE INDEX xp_teacher_otpusk_mid ON xp_teacher_otpusk (mid);
-- Privileges a staff member is entitled to, with the document that grants them.
CREATE TABLE xp_teacher_privelege (
  xp_key serial PRIMARY KEY,
  mid integer,
  name character varying(1000),
  docnum character varying(50),
  docdate date,
  doctext character varying(500)
);
CREATE INDEX xp_teacher_privelege_mid ON xp_teacher_privelege (mid);
-- The service record of a staff member, one row per event. The length-of-
-- service frame writes its work table back without a column list: keep the
-- columns in this order. Flags are -1 / 0; sdid, positionid and idorder
-- are set for a row an assignment wrote (a linked row), linked_move for the
-- row of a linked part-time post.
CREATE SEQUENCE xp_teacher_stag_xp_key_seq;
CREATE TABLE xp_teacher_stag (
  xp_key integer NOT NULL DEFAULT nextval('xp_teacher_stag_xp_key_seq') UNIQUE,
  name character varying(255),
  osnovanie character varying(255),
  isped integer DEFAULT 0,
  ismo integer DEFAULT 0,
  mid integer,
  datebeginstag date,
  dateendstag date,
  post character varying(255),
  oklad numeric,
  structpodr character varying(255),
  fire_reason integer DEFAULT 0,
  linked_move integer,
  sdid integer,
  positionid integer,
  idorder integer,
  is_overlay boolean DEFAULT false,
  ispedscience integer DEFAULT 0,
  isscience integer DEFAULT 0,
  isprofile integer DEFAULT 0
);
ALTER SEQUENCE xp_teacher_stag_xp_key_seq OWNED BY xp_teacher_stag.xp_key;
CREATE INDEX xp_teacher_stag_mid ON xp_teacher_stag (mid);
-- Texts of a person's file: document_type 0, doc_num 0 is the biography,
-- source its text as typed (Markdown), html the same made HTML.
CREATE TABLE personal_files (
  id serial PRIMARY KEY,
  mid integer,
  document_type integer,
  doc_num integer,
  file_type integer,
  header character varying(255),
  source text,
  html text,
  who_change integer,
  when_change timestamp without time zone
);
CREATE INDEX personal_files_mid_idx ON personal_files (mid, document_type);
-- A person's vacations: the frame rewrites all of a person's rows at once.
CREATE TABLE xp_personal_file_vacation (
  id serial PRIMARY KEY,
  mid integer,
  datefrom date,
  dateto date,
  doc character varying(500),
  description text,
  place character varying(500)
);
CREATE INDEX xp_personal_file_vacation_mid_idx ON xp_personal_file_vacation (mid);
-- Physical-fitness statements: one test held on one date, fixing the
-- exercises (sport_tests keys), the tester and the number for all its
-- participants, who are its sport_results rows.
CREATE TABLE sport_groups (
  id serial PRIMARY KEY,
  name character varying(16),
  test_date date,
  cert_mid integer,
  ex1 integer,
  ex2 integer,
  ex3 integer,
  description character varying(200)
);
-- Physical-fitness results; sport_group 0 for an individual result.
CREATE TABLE sport_results (
  id serial PRIMARY KEY,
  mid integer,
  sport_group integer DEFAULT 0,
  test_date date,
  cert_num character varying(16),
  cert_mid integer,
  ex1 integer,
  ex2 integer,
  ex3 integer,
  res1 character varying(50),
  res2 character varying(50),
  res3 character varying(50),
  ball1 integer,
  ball2 integer,
  ball3 integer,
  grade integer,
  theory integer,
  method integer,
  qualify character varying(20),
  total integer
);
CREATE INDEX sport_results_mid_idx ON sport_results (mid);
CREATE INDEX sport_results_sport_group_idx ON sport_results (sport_group);
-- Participation in military actions.
CREATE TABLE military_action (
  id serial PRIMARY KEY,
  mid integer,
  begin_date date,
  end_date date,
  place character varying(500)
);
CREATE INDEX military_action_mid_idx ON military_action (mid);
-- The state of a person's account: 1 active.
ALTER TABLE people ADD COLUMN IF NOT EXISTS status integer DEFAULT 1;

-- Name changes of a person: the names held before the change of that date.
CREATE TABLE name_change_history (
  id serial PRIMARY KEY,
  mid integer,
  change_date date,
  reason character varying(255),
  lastname character varying(255),
  firstname character varying(255),
  patronymic character varying(255),
  haspatronymic boolean
);
CREATE INDEX name_change_history_mid_idx ON name_change_history (mid);

-- Reasons of dismissal.
CREATE TABLE c_fire_reason (
  id serial PRIMARY KEY,
  code character varying(20),
  shortname character varying(255),
  -- The full wording the personnel orders print as the basis.
  name character varying(255)
);

-- Kinds of education documents.
CREATE TABLE docs_kinds_2 (
  dkid serial PRIMARY KEY,
  title character varying(255)
);

-- Categories of the special military operation's participants.
CREATE TABLE c_svo_category_personal (
  id serial PRIMARY KEY,
  code character varying(20),
  name character varying(255)
);

-- Military specialty codes of the institution beside the classifier.
CREATE TABLE vus_custom (
  id serial PRIMARY KEY,
  code character varying(7),
  name character varying(255)
);

-- Fields of science a personal file names by text.
CREATE TABLE xp_science_field (
  id serial PRIMARY KEY,
  field character varying(255)
);

-- The privilege categories a person's or an applicant's privileges choose from.
CREATE TABLE c_privilege (
  code character varying(20) PRIMARY KEY,
  name character varying(500)
);

-- Rewards and disciplinary penalties of a person; ispenalty and penremove
-- are the texts '1' and '0'; officerremove is 0 for a name typed by hand.
CREATE TABLE xp_personal_file_penalty (
  xp_pf_py serial PRIMARY KEY,
  mid integer,
  ispenalty character varying(1) DEFAULT '0',
  penremove character varying(1) DEFAULT '0',
  datepenatly timestamp without time zone,
  reason_vid character varying(300),
  reason text,
  officerset integer,
  officersettext character varying(255),
  officerremove integer,
  officerremovetext character varying(255),
  whocreate character varying(255),
  whencreate timestamp without time zone,
  midcreate integer,
  whochange character varying(255),
  whenchange timestamp without time zone,
  midchange integer
);
CREATE INDEX xp_personal_file_penalty_mid_idx ON xp_personal_file_penalty (mid);

-- The privilege categories of a person, each for the person or for a member
-- of the family (privilege_xp_fm_id, 0 for none).
CREATE TABLE xp_personal_file_privilege (
  xp_pf_pp serial PRIMARY KEY,
  mid integer,
  privilegecode character varying(20),
  privilegename character varying(500),
  privilege_xp_fm_id integer,
  privilege_family character varying(255),
  additional character varying(255)
);
CREATE INDEX xp_personal_file_privilege_mid_idx ON xp_personal_file_privilege (mid);

-- Specialists' notes on a person for a term; section is the code of the
-- specialist's section (m321101 to m321106), author the writer's mid.
CREATE TABLE personal_info (
  piid serial PRIMARY KEY,
  mid integer,
  section character varying(20),
  content text,
  content2 text,
  author integer,
  modified timestamp without time zone,
  trmid integer
);
CREATE INDEX personal_info_mid_idx ON personal_info (mid);

-- Consistency checks of the staff data: the query that lists the faulty
-- records and, when can_resolve is 1, the statement template that repairs
-- the current one (field names enclosed in q_symbols); columns whose names
-- begin with no_view_field_prefix are not shown.
CREATE TABLE checkers (
  id serial PRIMARY KEY,
  title character varying(255),
  description text,
  sql_check text,
  can_resolve integer DEFAULT 0,
  sql_resolve text,
  q_symbols character varying(10),
  no_view_field_prefix character varying(50)
);

-- Maintenance criteria of the positions, numbered from 0 in list order.
CREATE TABLE positions_sustenance (
  pcid integer PRIMARY KEY,
  title text
);

-- The substitutions of staff slots: the slot (id_position, a key of the
-- staff table of its kind dep_type), the deputy, the period, the order and
-- the lessons handed over to the deputy.
CREATE TABLE deputy_history (
  id serial PRIMARY KEY,
  id_position integer,
  dep_type integer,
  deputy_type character varying(6),
  mid integer,
  orderid integer,
  date_start date,
  date_end date,
  sheids integer[]
);
CREATE INDEX deputy_history_id_position_idx ON deputy_history (id_position);

-- What an applicant made from a personal file reads of it (the commissariat,
-- the district of arrival, the contract's end and term, the rank order) and
-- what enrolment writes into a learner's.
ALTER TABLE xp_personal_file
  ADD COLUMN IF NOT EXISTS f_commissariat integer,
  ADD COLUMN IF NOT EXISTS f_militarydistrictarrival integer,
  ADD COLUMN IF NOT EXISTS contractexpiredate date,
  ADD COLUMN IF NOT EXISTS contract_term_type integer,
  ADD COLUMN IF NOT EXISTS contract_type_code integer,
  ADD COLUMN IF NOT EXISTS rank_assign_date date,
  ADD COLUMN IF NOT EXISTS rank_assign_order character varying(100),
  ADD COLUMN IF NOT EXISTS rank_order_date date,
  ADD COLUMN IF NOT EXISTS rank_signee_pos character varying(255),
  ADD COLUMN IF NOT EXISTS rank_signee_name character varying(255),
  -- what enrolment writes from the applicant
  ADD COLUMN IF NOT EXISTS militarydistrictarrival character varying(255),
  ADD COLUMN IF NOT EXISTS resultincluding character varying(50),
  ADD COLUMN IF NOT EXISTS f_milstruct integer,
  ADD COLUMN IF NOT EXISTS "PECIssueDate" date,
  ADD COLUMN IF NOT EXISTS "organizationCode" character varying(50),
  ADD COLUMN IF NOT EXISTS science_spec integer,
  ADD COLUMN IF NOT EXISTS "ConscriptDate" date,
  ADD COLUMN IF NOT EXISTS qualify_code character varying(50);
-- The dates the learner's personal file edits beside the staff file's.
ALTER TABLE xp_personal_file
  ADD COLUMN IF NOT EXISTS "DateLeavePansion" date,
  ADD COLUMN IF NOT EXISTS insurancedate date,
  ADD COLUMN IF NOT EXISTS certificatenumberdate date,
  ADD COLUMN IF NOT EXISTS registry_date date,
  -- the doctoral studies of a doctoral candidate (category 4), and the
  -- admission's individual plan and basis of learning
  ADD COLUMN IF NOT EXISTS doctoral_studies character varying(255),
  ADD COLUMN IF NOT EXISTS doctoral_studies_type_contract character varying(255),
  ADD COLUMN IF NOT EXISTS doctoral_studies_sid integer,
  ADD COLUMN IF NOT EXISTS doctoral_studies_not_dissertation integer DEFAULT 0,
  ADD COLUMN IF NOT EXISTS doctoral_studies_reason_not_dissertation character varying(255),
  ADD COLUMN IF NOT EXISTS doctoral_studies_type_st character varying(100),
  ADD COLUMN IF NOT EXISTS has_individual_plan integer DEFAULT 0,
  ADD COLUMN IF NOT EXISTS basis_of_learning integer;
-- How a learner left: the military education when no other is given, where
-- he went, the teachers' council protocol and the institution's order.
ALTER TABLE xp_personal_file
  ADD COLUMN IF NOT EXISTS "MilitaryEducationType" character varying(70),
  ADD COLUMN IF NOT EXISTS "PlaceLeave" character varying(255),
  ADD COLUMN IF NOT EXISTS "NumberProtocolLeavePansion" character varying(50),
  ADD COLUMN IF NOT EXISTS "NumberOrderLeavePansion" character varying(50);
ALTER TABLE xp_teacher_awards
  ADD COLUMN IF NOT EXISTS okin_group character varying(50),
  ADD COLUMN IF NOT EXISTS president_code character varying(50);

-- Staff lists of the institution: one date and order, its units (in their
-- order) and the posts of each unit. status: the key of statuses (1 in
-- preparation, 3 the approved list, 5 cancelled).
CREATE TABLE staff (
  id serial PRIMARY KEY,
  staffname character varying(100) NOT NULL,
  oldstaffname character varying(100),
  ordername character varying(150),
  datecreate date,
  datestart date,
  dateclose date,
  status integer REFERENCES statuses (id)
);
CREATE TABLE staff_divisions (
  id serial PRIMARY KEY,
  staffid integer NOT NULL REFERENCES staff (id),
  depid integer NOT NULL,
  sort integer
);
CREATE INDEX staff_divisions_staffid ON staff_divisions (staffid);
CREATE TABLE staff_positions (
  id serial PRIMARY KEY,
  staffid integer NOT NULL REFERENCES staff (id),
  depid integer NOT NULL,
  posid integer REFERENCES positions (pid),
  quantity integer NOT NULL DEFAULT 1 CHECK (quantity BETWEEN 1 AND 10000),
  code3 character varying(10),
  code3_1 character varying(10),
  code2 character varying(10),
  code character varying(10),
  rankid integer,
  vus character varying(50),
  comment character varying(255),
  comment_code character varying(2),
  sort integer
);
CREATE INDEX staff_positions_staffid ON staff_positions (staffid);

-- The learner file's fields the learners' list counts for completeness and
-- the record-book number.
ALTER TABLE xp_personal_file
  ADD COLUMN IF NOT EXISTS residingtown character varying(100),
  ADD COLUMN IF NOT EXISTS "SocialSostav" character varying(100),
  ADD COLUMN IF NOT EXISTS "SocialStatusID" integer,
  ADD COLUMN IF NOT EXISTS gradebook character varying(15);
