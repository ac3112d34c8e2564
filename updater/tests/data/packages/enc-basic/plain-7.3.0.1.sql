INSERT INTO golden_marks (note) VALUES ('строка с \ и '' кавычкой');
