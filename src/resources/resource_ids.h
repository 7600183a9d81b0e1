#pragma once
// Identifiers of the module's resources, shared by the resource script and the code that loads them. Plain
// definitions, since the resource compiler reads this file too.

// Strings: the format list and the file dialog.
#define IDS_EXACT_FORMAT_NAME 2
#define IDS_FILE_DIALOG_TITLE 4
#define IDS_FILE_FILTER_NAME 7
#define IDS_EDITABLE_FORMAT_NAME 52
#define IDS_EXACT_FORMAT_DESCRIPTION 53
#define IDS_EDITABLE_FORMAT_DESCRIPTION 54

// Strings kept in the table for the host's older name of the page-exact format; the module loads none of them.
#define IDS_WORD_FORMAT_NAME 43
#define IDS_WORD_FILE_FILTER 44
#define IDS_WORD_FORMAT_DESCRIPTION 55

// Strings of the options dialogs.
#define IDS_BAD_PAGE_RANGE 41
#define IDS_ERROR_CAPTION 42
#define IDS_ALL_PAGES 45
#define IDS_PAGE_RANGE_CHOICE 46
#define IDS_FROM 47
#define IDS_TO 48
#define IDS_EXPORT_OPTIONS 49
#define IDS_PAGE_RANGE_GROUP 50

// Dialog 45: the page range of the page-exact format.
#define IDD_PAGE_RANGE 45
#define IDC_ALL_PAGES 46
#define IDC_PAGE_RANGE 47
#define IDC_PAGE_FROM 48
#define IDC_PAGE_TO 49
#define IDC_PAGE_RANGE_GROUP 1004
#define IDC_PAGE_FROM_LABEL 1005
#define IDC_PAGE_TO_LABEL 1006

// Dialog 102: the options of the editable format. The page-range group box shares its id with dialog 45's.
#define IDD_EDITABLE_OPTIONS 102
#define IDC_ERTF_ALL_PAGES 1020
#define IDC_ERTF_PAGE_RANGE 1021
#define IDC_ERTF_PAGE_RANGE_TO 1022
#define IDC_ERTF_PAGE_RANGE_FROM 1023
#define IDC_EXPORT_PAGE_BREAKS 1031
#define IDC_ERTF_FROM_LABEL 1035
#define IDC_ERTF_TO_LABEL 1036
#define IDC_REMOVE_HYPERLINK 1037
